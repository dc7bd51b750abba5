/*
 * Maps the header cells of a product sheet to column names and holds the column lists that go with
 * them. A header goes through normalizeHeader first, because columnOf and customAttributeOf
 * compare exact, normalized text. columnOf looks it up in a hash built from the alias table, and
 * customAttributeOf judges whether a header can serve as an attribute key. The lists and the hash
 * are function-local statics, built on first use and then shared by reference, so one may be built
 * from another without depending on start-up order.
 */
#include "features/product/data/product_csv_columns.h"

#include <QHash>

namespace morvane {

namespace {

// One column and the headers that stand for it. Spellings must already be in the form
// normalizeHeader produces (lower case, single underscores), or no header can ever match them. The
// column's own name is listed as well, which is what lets an exported header row be read back.
struct Aliases {
    const char* column;
    QStringList spellings;
};

// 146 spellings of the 40 columns.
const std::vector<Aliases>& aliasTable() {
    static const std::vector<Aliases> table{
        {"id", {"id", "product_id", "item_id"}},
        {"name", {"name", "item_name", "product_name", "product", "item", "particular", "particulars"}},
        {"barcode", {"barcode", "bar_code", "ean", "upc", "ean13", "item_barcode"}},
        {"sku", {"sku", "item_code", "product_code", "sku_code"}},
        {"short_code", {"short_code", "pos_code", "quick_code", "shortcut_code"}},
        {"category", {"category", "cat", "group", "item_group"}},
        {"brand", {"brand", "make", "company", "manufacturer"}},
        {"price", {"price", "selling_price", "sale_price", "sale_rate", "selling_rate", "rate"}},
        {"purchase_price",
         {"purchase_price", "cost_price", "cost", "buy_price", "pur_price", "pur_rate", "landing_price",
          "purchase"}},
        {"mrp", {"mrp", "maximum_retail_price"}},
        {"gst_rate", {"gst_rate", "gst", "gst_percent", "gst_per", "tax", "tax_rate", "tax_percent", "vat"}},
        {"hsn", {"hsn", "hsn_code", "hsn_sac", "hsn_sac_code", "sac", "sac_code"}},
        {"unit", {"unit", "uom", "sale_unit", "selling_unit"}},
        {"purchase_unit", {"purchase_unit", "buy_unit", "pack_unit"}},
        {"units_per_purchase",
         {"units_per_purchase", "pack_qty", "conversion", "pcs_per_box", "units_per_pack"}},
        {"stock",
         {"stock", "qty", "quantity", "opening_stock", "opening_qty", "current_stock", "available_qty",
          "balance_qty"}},
        {"min_stock", {"min_stock", "minimum_stock", "min_qty", "minimum_qty"}},
        {"reorder_level", {"reorder_level", "reorder", "reorder_qty", "reorder_quantity"}},
        {"supplier", {"supplier", "supplier_name", "vendor", "vendor_name"}},
        {"item_discount", {"item_discount", "discount", "discount_percent", "disc"}},
        {"active", {"active", "is_active", "status", "enabled"}},
        {"favourite", {"favourite", "favorite", "is_favourite", "is_favorite"}},
        {"barcode_type", {"barcode_type", "symbology"}},
        {"extra_barcodes", {"extra_barcodes", "alternate_barcode", "alt_barcode", "additional_barcodes"}},
        {"notes", {"notes", "note", "description", "remarks", "remark", "details"}},
        {"rack", {"rack", "rack_location", "bin", "shelf", "location"}},
        {"scheme_buy", {"scheme_buy", "buy_qty", "scheme_buy_qty"}},
        {"scheme_free", {"scheme_free", "free_qty", "scheme_free_qty"}},
        {"size", {"size"}},
        {"color", {"color", "colour"}},
        {"shade", {"shade"}},
        {"model", {"model"}},
        {"warranty", {"warranty"}},
        {"flavor", {"flavor", "flavour"}},
        {"material", {"material"}},
        {"pack", {"pack"}},
        {"strength", {"strength"}},
        {"weight", {"weight", "pack_size"}},
        {"modifiers_json", {"modifiers_json", "modifiers"}},
        {"recipe_json", {"recipe_json", "recipe"}},
    };
    return table;
}

// The alias table turned round, from spelling to column, so a lookup needs no scan. QHash::insert
// replaces an existing entry, so a spelling listed under two columns would go to the later one;
// keep each spelling unique across the table.
const QHash<QString, QString>& columnsBySpelling() {
    static const QHash<QString, QString> columns = [] {
        QHash<QString, QString> map;
        for (const Aliases& aliases : aliasTable())
            for (const QString& spelling : aliases.spellings)
                map.insert(spelling, QString::fromLatin1(aliases.column));
        return map;
    }();
    return columns;
}

// Tests lower case only, which is enough for text that normalizeHeader has already lowered.
bool isAsciiLetter(QChar c) {
    return c >= u'a' && c <= u'z';
}

}  // namespace

// The order here is a contract: attributeColumns cuts its list out of this one by position, so
// adding, removing or moving a name before "weight" means checking those numbers too.
const QStringList& ProductCsvColumns::exportLayout() {
    static const QStringList layout{"id",         "name",          "barcode",
                                    "sku",        "short_code",    "category",
                                    "brand",      "price",         "purchase_price",
                                    "mrp",        "gst_rate",      "hsn",
                                    "unit",       "purchase_unit", "units_per_purchase",
                                    "stock",      "min_stock",     "reorder_level",
                                    "supplier",   "item_discount", "active",
                                    "favourite",  "barcode_type",  "extra_barcodes",
                                    "rack",       "scheme_buy",    "scheme_free",
                                    "size",       "color",         "shade",
                                    "model",      "warranty",      "flavor",
                                    "material",   "pack",          "strength",
                                    "weight",     "notes",         "modifiers_json",
                                    "recipe_json"};
    return layout;
}

const QStringList& ProductCsvColumns::attributeColumns() {
    // Index 24 is "rack" and the 13 names from there end with "weight" at index 36. "notes",
    // "modifiers_json" and "recipe_json" follow that and stay out.
    static const QStringList columns = exportLayout().mid(24, 13);
    return columns;
}

// A separate order, not a prefix of exportLayout: it starts with "name", puts "category" before
// "price" and "notes" before "brand", and has no "id" or "short_code". A change to one list does
// not carry over to the other.
const QStringList& ProductCsvColumns::positionalOrder() {
    static const QStringList order{
        "name",          "barcode",  "sku",           "category",   "price",        "purchase_price",
        "mrp",           "gst_rate", "hsn",           "unit",       "stock",        "min_stock",
        "reorder_level", "supplier", "item_discount", "active",     "barcode_type", "extra_barcodes",
        "notes",         "brand",    "rack",          "scheme_buy", "scheme_free",  "size",
        "color"};
    return order;
}

// Reduces a header to lower-case ASCII letters, digits and single underscores, so that "HSN /
// SAC", "hsn-sac" and "Hsn_Sac" all give "hsn_sac". A header written wholly in another script has
// nothing left and gives an empty string.
QString ProductCsvColumns::normalizeHeader(const QString& cell) {
    QString text = cell.trimmed().toLower();
    while (text.startsWith(u'\uFEFF')) text.remove(0, 1);
    QString normalized;
    normalized.reserve(text.size());
    for (const QChar c : text) {
        if (isAsciiLetter(c) || (c >= u'0' && c <= u'9'))
            normalized.append(c);
        else if (!normalized.endsWith(u'_'))
            normalized.append(u'_');
    }
    while (normalized.startsWith(u'_')) normalized.remove(0, 1);
    while (normalized.endsWith(u'_')) normalized.chop(1);
    return normalized;
}

// Expects the output of normalizeHeader; a raw "Item Name" is not found, while "item_name" gives
// "name".
std::optional<QString> ProductCsvColumns::columnOf(const QString& normalized) {
    const auto found = columnsBySpelling().constFind(normalized);
    return found == columnsBySpelling().cend() ? std::nullopt : std::optional<QString>(*found);
}

// Does not check for known columns: "price" would pass as an attribute key, so columnOf has to be
// asked first. The listed words are refused as keys.
std::optional<QString> ProductCsvColumns::customAttributeOf(const QString& normalized) {
    static const QStringList kNotAttributes{"purchases", "paid",  "outstanding", "sr",
                                            "sr_no",     "sno",   "serial",      "serial_no",
                                            "image",     "photo", "created",     "updated"};
    // The prefix is an explicit request, so it skips the checks below: "attr_paid" gives "paid",
    // although a bare "paid" is refused. The size test requires at least one character after the
    // prefix.
    if (normalized.startsWith(QLatin1String("attr_")) && normalized.size() > 5) return normalized.sliced(5);
    // Refuses one-letter headers, those over 40 characters and those starting with a digit. An
    // empty header stops at the first test, before front() would read from it.
    if (normalized.size() < 2 || normalized.size() > 40 || !isAsciiLetter(normalized.front()))
        return std::nullopt;
    if (kNotAttributes.contains(normalized)) return std::nullopt;
    return normalized;
}

namespace {

// The single source for both functions below, pairing each numeric column with its wording for
// people. A column added here joins numberColumns and gets its label together.
const QList<std::pair<QString, QString>>& numberColumnLabels() {
    static const QList<std::pair<QString, QString>> labels{
        {"price", "price"},
        {"purchase_price", "purchase price"},
        {"mrp", "MRP"},
        {"gst_rate", "GST"},
        {"units_per_purchase", "units per purchase"},
        {"stock", "stock"},
        {"min_stock", "min stock"},
        {"reorder_level", "reorder level"},
        {"item_discount", "discount"},
    };
    return labels;
}

}  // namespace

// Names in the order of the label table, which leaves out "scheme_buy" and "scheme_free"; those
// belong to attributeColumns.
const QStringList& ProductCsvColumns::numberColumns() {
    static const QStringList columns = [] {
        QStringList names;
        for (const auto& [column, label] : numberColumnLabels()) names << column;
        return names;
    }();
    return columns;
}

QString ProductCsvColumns::numberLabel(const QString& column) {
    for (const auto& [name, label] : numberColumnLabels())
        if (name == column) return label;
    // A column without a label is shown under its own name, so the result is not empty for an
    // unlisted column.
    return column;
}

}  // namespace morvane
