/*
 * Turns products into CSV text and CSV text back into a list of product changes, which it returns
 * without saving them. On import the first row decides the Layout, from its header names or from a
 * fixed column order; each later row becomes a Row of trimmed cells, and an Importer matches it to
 * a product and lays its filled cells over it. Rows have to be applied in file order, because each
 * one sees the products as the rows before it left them. Export and import share the column names
 * in ProductCsvColumns, so a change to a column has to suit both.
 */
#include "features/product/data/product_csv.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/csv/csv_codec.h"
#include "features/product/data/product_csv_cells.h"
#include "features/product/data/product_csv_columns.h"
#include "features/product/domain/product_attributes.h"
#include "features/product/domain/product_barcode_codec.h"

namespace morvane {

namespace {

using Cells = ProductCsvCells;
using Columns = ProductCsvColumns;

// Keeps custom attributes apart from columns in one map: an attribute named "price" sits under
// "attr:price" and cannot take the place of the price column.
const QString kAttrPrefix = QStringLiteral("attr:");

QString newUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The form in which keys other than ids are indexed; Importer::find has to look them up in the
// same form.
QString lower(const QString& text) {
    return Cells::trim(text).toLower();
}

// Replaces the value in place, so an attribute that is already there keeps its position; a new one
// goes to the end.
void setAttribute(AttributeMap& attributes, const QString& key, const QString& value) {
    const auto same =
        std::find_if(attributes.begin(), attributes.end(), [&](const auto& e) { return e.first == key; });
    if (same != attributes.end())
        same->second = value;
    else
        attributes.emplace_back(key, value);
}

// Export ------------------------------------------------------------------------------------

QString attributeCell(const AttributeMap& attributes, const QString& column) {
    // The colour may be stored under "color" or "colour", so it is not read by the column's name
    // alone.
    if (column == QLatin1String("color")) return ProductAttributes::colour(attributes).trimmed();
    return ProductAttributes::value(attributes, column).trimmed();
}

// The cells must stand in the order of Columns::exportLayout() followed by `extraKeys`, because
// exportText writes that as the header; a cell added here needs its column there at the same
// place.
QStringList exportRow(const Product& p, const AttributeMap& attributes, const QStringList& extraKeys) {
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    QStringList cells{p.id,
                      p.name,
                      p.barcode,
                      p.sku,
                      p.shortCode,
                      p.category,
                      p.brand,
                      CsvCodec::numberCell(p.price),
                      CsvCodec::numberCell(p.purchasePrice),
                      CsvCodec::numberCell(p.mrp),
                      CsvCodec::numberCell(p.gstRate),
                      p.hsnCode,
                      p.unit,
                      p.purchaseUnit,
                      CsvCodec::numberCell(p.unitsPerPurchase),
                      CsvCodec::numberCell(p.stock),
                      QString::number(p.minStock),
                      QString::number(p.reorderLevel),
                      p.supplierName,
                      CsvCodec::numberCell(p.itemDiscountPercent),
                      flag(p.isActive),
                      flag(p.isFavourite),
                      p.barcodeType,
                      p.extraBarcodes().join(u';')};
    for (const QString& column : Columns::attributeColumns()) cells << attributeCell(attributes, column);
    cells << p.notes << p.modifiersJson << p.recipeJson;
    for (const QString& key : extraKeys) cells << ProductAttributes::value(attributes, key);
    return cells;
}

// Import ------------------------------------------------------------------------------------

// Where each column and attribute of the file sits.
struct Layout {
    QHash<QString, qsizetype> positions;  // column name, or "attr:" + attribute, to its cell
    QStringList customAttributes;         // in header order
};

bool isHeaderRow(const QStringList& row) {
    const auto known = std::count_if(row.begin(), row.end(), [](const QString& cell) {
        return Columns::columnOf(Columns::normalizeHeader(cell)).has_value();
    });
    // One known name among several cells may be plain data, such as a product named like a column,
    // so two are needed. A row of three cells with one known name is read as data, while a file
    // with a single column needs just that one.
    return known >= 2 || (known == 1 && row.size() == 1);
}

Layout indexHeader(const QStringList& header) {
    Layout layout;
    for (qsizetype i = 0; i < header.size(); ++i) {
        const QString normalized = Columns::normalizeHeader(header[i]);
        if (const std::optional<QString> column = Columns::columnOf(normalized)) {
            // The first of two equal columns wins: for a column at cells 2 and 5, the second pass
            // finds position 2 already there and writes 2 again.
            layout.positions.insert(*column, layout.positions.value(*column, i));
        } else if (const std::optional<QString> attribute = Columns::customAttributeOf(normalized)) {
            const QString key = kAttrPrefix + *attribute;
            // Skipped before the append too, so customAttributes names each attribute once. A
            // header that is neither a column nor an attribute gets no position, and its cells are
            // ignored.
            if (layout.positions.contains(key)) continue;
            layout.positions.insert(key, i);
            layout.customAttributes << *attribute;
        }
    }
    return layout;
}

Layout positionalLayout() {
    Layout layout;
    const QStringList& order = Columns::positionalOrder();
    for (qsizetype i = 0; i < order.size(); ++i) layout.positions.insert(order[i], i);
    return layout;
}

// One data row: the trimmed cell of each indexed column or attribute.
class Row final {
public:
    // Reads the cells the layout names. A row that ends early gets empty text for the missing
    // ones, and cells beyond the layout are left out.
    Row(const QStringList& cells, const Layout& layout, int number) : m_number(number) {
        for (auto it = layout.positions.cbegin(); it != layout.positions.cend(); ++it) {
            const QString cell = it.value() < cells.size() ? Cells::trim(cells[it.value()]) : QString();
            // Tested before unguard: text that an export guarded would look like a formula once
            // its guard is off.
            if (CsvCodec::looksLikeFormula(cell)) m_formulas.insert(it.key());
            m_cells.insert(it.key(), CsvCodec::unguard(cell));
        }
    }

    int number() const { return m_number; }
    bool has(const QString& column) const { return m_cells.contains(column); }
    // Empty for a column the file lacks.
    QString cell(const QString& column) const { return m_cells.value(column); }
    // False for a blank cell and for a column the file lacks alike, which is why neither changes a
    // saved value in merge.
    bool filled(const QString& column) const { return !cell(column).isEmpty(); }
    // The cell was a formula a spreadsheet saved unworked, not text an export guarded.
    bool formula(const QString& column) const { return m_formulas.contains(column); }

private:
    QHash<QString, QString> m_cells;
    QSet<QString> m_formulas;
    int m_number;  // the row number a spreadsheet shows
};

// Key to product id; a later product of a shared key holds it.
using KeyIndex = QHash<QString, QString>;

// Matches rows to products and gathers the changes. m_current holds the newest version of each
// product and the five indexes hold its keys, so the two have to change together: take out the old
// keys, merge, then store and index the result. m_result collects changes, warnings, failures and
// skipped rows until result() hands them over.
class Importer final {
public:
    // `mark`: what the file's number cells tell of their decimal mark.
    Importer(const std::vector<Product>& existing, CsvDecimalMark mark) : m_mark(mark) {
        for (const Product& product : existing) {
            // These ids stay as they are during the import, so record can tell a new product from
            // a saved one even after m_current has gained it.
            m_catalogueIds.insert(product.id);
            m_current.insert(product.id, product);
            indexProduct(product);
        }
    }

    // Takes one row through its checks, the match, the merge and the record. The checks that give
    // a row up return before the product's keys leave the indexes, so a refused row changes no
    // product and later rows can still find it.
    void apply(const Row& row, const Layout& layout) {
        const QString name = row.cell("name");
        const QString barcode = Cells::cleanCode(row.cell("barcode"), Cells::CodeMode::barcode);
        const QString sku = Cells::cleanCode(row.cell("sku"), Cells::CodeMode::plain);
        const QString shortCode = row.cell("short_code");
        // Looks at the cell as written, before cleanCode. A barcode saved as 8.90103E+12 has lost
        // its last digits for good, so the row goes on but carries a warning.
        if (Cells::looksScientific(row.cell("barcode")))
            warn(row, QStringLiteral("barcode was in Excel scientific notation and may have lost digits"));
        // An id alone does not keep a row; it needs a name or one of the three codes.
        if (name.isEmpty() && barcode.isEmpty() && sku.isEmpty() && shortCode.isEmpty()) {
            ++m_result.skipped;
            warn(row, QStringLiteral("no name, barcode, SKU or short code; skipped"));
            return;
        }
        // A price is what the till charges: a row that gives one nobody can read writes nothing.
        if (row.filled("price") && !CsvCodec::parseNumber(row.cell("price"))) {
            m_result.failed << QStringLiteral("Row %1: could not read %2 \"%3\"")
                                   .arg(row.number())
                                   .arg(Columns::numberLabel("price"), row.cell("price"));
            return;
        }

        const QStringList extraCodes = Cells::splitCodes(row.cell("extra_barcodes"));
        const std::optional<Match> match = find(row, barcode, sku, shortCode, extraCodes);
        Product base;
        if (match) {
            base = m_current.value(match->id);
            // Set only for products that an earlier row of this file reached. If rows 3 and 7
            // carry one barcode, row 7 is merged over the result of row 3 when its name is blank
            // or the same in any letter case, and fails when the name differs.
            if (const auto earlier = m_firstRow.constFind(match->id); earlier != m_firstRow.cend()) {
                // Two rows of one file with one code are two products only when they are named
                // differently; merging them would put one item's price and stock on the other.
                if (!name.isEmpty() && lower(name) != lower(base.name)) {
                    m_result.failed << QStringLiteral("Row %1: %2 is \"%3\" of row %4; not imported")
                                           .arg(row.number())
                                           .arg(match->key, base.name)
                                           .arg(*earlier);
                    return;
                }
                warn(row, QStringLiteral("%1 as on row %2; merged into \"%3\"").arg(match->key).arg(*earlier).arg(base.name));
            }
            // Has to come before the merge, while `base` still has the keys it was indexed under.
            // If the row changes the barcode, the old one would otherwise go on leading to this
            // product.
            unindexProduct(base);
        } else {
            // An item without a name cannot be told apart on the counter, in a search or on a bill.
            if (name.isEmpty()) {
                m_result.failed << QStringLiteral("Row %1: no name; not imported").arg(row.number());
                return;
            }
            // The new product is in no index yet, so there is nothing to take out.
            base = newProduct(row, name, barcode);
        }
        if (row.formula("name"))
            warn(row, QStringLiteral("name \"%1\" is a spreadsheet formula, imported as the text itself").arg(name));
        const Product merged = merge(row, layout, base, barcode, sku, extraCodes);
        // From here on a later row with any of these keys finds the merged product, not the one in
        // the catalogue.
        record(merged, row.number());
        m_current.insert(merged.id, merged);
        indexProduct(merged);
    }

    // Moves the result out, so it is called on an importer that is done with, after the last row.
    ProductCsvImport result() && { return std::move(m_result); }

private:
    // The product a row names, and by which of its cells.
    struct Match {
        QString id;
        QString key;  // "barcode 8901…", "SKU SUG-1", as the row wrote it
    };

    // Tries the strongest key first and stops at the first hit: id, barcode, SKU, short code, then
    // the extra barcodes. The name counts only for a row without barcode, SKU and short code. A
    // row "Sugar" with an unknown barcode therefore makes a new product even when a Sugar exists,
    // since the code says it is another item.
    std::optional<Match> find(const Row& row, const QString& barcode, const QString& sku, const QString& shortCode,
                              const QStringList& extraCodes) const {
        // Ids are indexed as they are, every other key lower-cased.
        const auto look = [this](const KeyIndex& index, const QString& key, const char* what) -> std::optional<Match> {
            if (key.isEmpty()) return std::nullopt;
            const auto found = index.constFind(&index == &m_byId ? key : key.toLower());
            if (found == index.cend()) return std::nullopt;
            return Match{*found, QLatin1String(what) + u' ' + key};
        };
        if (auto found = look(m_byId, Cells::trim(row.cell("id")), "id")) return found;
        if (auto found = look(m_byBarcode, barcode, "barcode")) return found;
        if (auto found = look(m_bySku, sku, "SKU")) return found;
        if (auto found = look(m_byShortCode, shortCode, "short code")) return found;
        // Looks in the same index as the main barcode, which also holds the products' extra codes,
        // so either kind in the file finds either kind in the catalogue.
        for (const QString& code : extraCodes)
            if (auto found = look(m_byBarcode, code, "barcode")) return found;
        if (barcode.isEmpty() && sku.isEmpty() && shortCode.isEmpty())
            return look(m_byName, Cells::trim(row.cell("name")), "name");
        return std::nullopt;
    }

    static Product newProduct(const Row& row, const QString& name, const QString& barcode) {
        const QString idCell = Cells::trim(row.cell("id"));
        // Keeps an id from the file when it has at least 16 characters and a hyphen or Latin
        // letter among them. A UUID stays; "42" and a number of 16 digits are replaced by a fresh
        // id.
        const bool usableId = idCell.size() >= 16 && std::any_of(idCell.begin(), idCell.end(), [](QChar c) {
                                  return c == u'-' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
                              });
        Product product{.id = usableId ? idCell : newUuid(),
                        .name = name,
                        .barcode = barcode.isEmpty() ? newUuid() : barcode,
                        .price = 0,
                        .stock = 0};
        return product;
    }

    // Lays the filled cells over a copy of `base`; a blank cell leaves the saved value, so a file
    // cannot clear a field. `base` itself stays unchanged for barcodeType and attributes, which
    // read the saved state from it.
    Product merge(const Row& row, const Layout& layout, const Product& base, const QString& barcode,
                  const QString& sku, const QStringList& extraCodes) {
        Product p = base;
        const auto text = [&row](const char* column, QString& field) {
            if (row.filled(column)) field = row.cell(column);
        };
        text("name", p.name);
        text("short_code", p.shortCode);
        text("category", p.category);
        text("brand", p.brand);
        text("hsn", p.hsnCode);
        text("unit", p.unit);
        text("purchase_unit", p.purchaseUnit);
        text("supplier", p.supplierName);
        text("notes", p.notes);
        // Defaults for a product that has no category or unit from either the row or the
        // catalogue.
        if (Cells::trim(p.category).isEmpty()) p.category = QStringLiteral("Grocery");
        if (Cells::trim(p.unit).isEmpty()) p.unit = QStringLiteral("pcs");
        // The cleaned code from apply, not the raw cell, so that what is stored is what find
        // looked up.
        if (!barcode.isEmpty()) p.barcode = barcode;
        if (!sku.isEmpty()) p.sku = sku;

        readNumber(row, "price", p.price);
        readNumber(row, "purchase_price", p.purchasePrice);
        readNumber(row, "mrp", p.mrp);
        readNumber(row, "gst_rate", p.gstRate);
        readNumber(row, "stock", p.stock);
        readNumber(row, "item_discount", p.itemDiscountPercent);
        // Puts a saved zero right without a word, so the warning below speaks of the row's own
        // cell: a saved 0 with a blank cell becomes 1 silently, while a cell of "0" is warned
        // about and then taken as 1.
        if (p.unitsPerPurchase <= 0) p.unitsPerPurchase = 1;
        readNumber(row, "units_per_purchase", p.unitsPerPurchase);
        if (p.unitsPerPurchase <= 0) {
            warn(row, QStringLiteral("units per purchase \"%1\" taken as 1").arg(row.cell("units_per_purchase")));
            p.unitsPerPurchase = 1;
        }
        readWhole(row, "min_stock", p.minStock);
        readWhole(row, "reorder_level", p.reorderLevel);
        // A blank or unknown word keeps the saved switch.
        p.isActive = Cells::switchWord(row.cell("active")).value_or(p.isActive);
        p.isFavourite = Cells::switchWord(row.cell("favourite")).value_or(p.isFavourite);
        // The row's codes replace the saved list as a whole; they are not added to it.
        if (!extraCodes.isEmpty()) p.extraBarcodesJson = Product::encodeExtraBarcodes(extraCodes);
        readJson(row, "modifiers_json", p.modifiersJson);
        readJson(row, "recipe_json", p.recipeJson);
        // Needs the barcode set above, since the type may be inferred from it.
        p.barcodeType = barcodeType(row, base, p.barcode);
        p.attributesJson = attributes(row, layout, base);
        return p;
    }

    // A blank cell or one that cannot be read leaves `field` as it was, the second with a warning.
    // A number whose mark is unclear is taken and reported: "1.234" may be 1.234 or 1234, and
    // m_mark, drawn from the whole file, settles it where it can.
    void readNumber(const Row& row, const char* column, double& field) {
        if (!row.filled(column)) return;
        const std::optional<CsvNumber> number = CsvCodec::readNumber(row.cell(column), m_mark);
        if (!number) {
            warn(row, QStringLiteral("could not read ") + Columns::numberLabel(column));
            return;
        }
        field = number->value;
        if (number->guessed)
            warn(row, QStringLiteral("%1 \"%2\" read as %3; the file does not show whether a point groups thousands")
                          .arg(Columns::numberLabel(column), row.cell(column), CsvCodec::numberCell(number->value)));
    }

    void readWhole(const Row& row, const char* column, std::int64_t& field) {
        // Starts from the saved value, so a blank or unreadable cell rounds back to the same
        // number.
        double number = static_cast<double>(field);
        readNumber(row, column, number);
        // Halves away from zero; a count too large for an integer keeps the saved one.
        const double rounded = std::round(number);
        // The bound lies just under 2^53, about 9.007e15, up to which a double holds each whole
        // number exactly, so the cast is exact too. 2.5 is stored as 3 and -2.5 as -3.
        if (std::fabs(rounded) < 9.0e15) field = static_cast<std::int64_t>(rounded);
    }

    void readJson(const Row& row, const char* column, QString& field) {
        if (!row.filled(column)) return;
        const QString cell = row.cell(column);
        // Looks at the first character alone and does not parse the text.
        if (cell.startsWith(u'[') || cell.startsWith(u'{'))
            field = cell;
        else
            warn(row, QString::fromLatin1(column) + QStringLiteral(" was skipped because it is not JSON"));
    }

    // The row's cell comes first, then the saved type, then a guess from the barcode. A known type
    // is stored under its storage name, an unknown one as the row wrote it.
    static QString barcodeType(const Row& row, const Product& base, const QString& barcodeInForce) {
        if (row.filled("barcode_type")) {
            const ProductBarcodeType type = barcodeTypeFromStorage(row.cell("barcode_type"));
            return type == ProductBarcodeType::unknown ? row.cell("barcode_type") : storageName(type);
        }
        if (!Cells::trim(base.barcodeType).isEmpty()) return base.barcodeType;
        return storageName(ProductBarcodeCodec::infer(barcodeInForce));
    }

    // Starts from the saved attributes, so those the row leaves blank or the file does not name
    // survive.
    static QString attributes(const Row& row, const Layout& layout, const Product& base) {
        AttributeMap attributes = ProductAttributes::decode(base.attributesJson);
        for (const QString& column : Columns::attributeColumns()) {
            if (!row.filled(column)) continue;
            QString value = row.cell(column);
            if (column == QLatin1String("scheme_buy") || column == QLatin1String("scheme_free")) {
                const std::optional<double> number = CsvCodec::parseNumber(value);
                // Whole numbers are stored without decimals, so "10.0" becomes "10"; 2.5 or text
                // that is no number stays as written.
                if (number && *number == std::floor(*number) && std::fabs(*number) < 9.0e15)
                    value = QString::number(static_cast<qint64>(*number));
            }
            setAttribute(attributes, column, value);
        }
        // The new colour was stored under "color", so the other spelling goes, or the product
        // would carry two colours.
        if (row.filled("color"))
            std::erase_if(attributes,
                          [](const auto& entry) { return entry.first == QLatin1String("colour"); });
        for (const QString& attribute : layout.customAttributes)
            if (row.filled(kAttrPrefix + attribute))
                setAttribute(attributes, attribute, row.cell(kAttrPrefix + attribute));
        return ProductAttributes::encode(attributes);
    }

    // Keeps one change for each product. When rows 3 and 7 reach the same one, row 7 replaces the
    // product in the change, while isNew and the row number stay those of row 3.
    void record(const Product& merged, int rowNumber) {
        if (const auto known = m_changeOf.constFind(merged.id); known != m_changeOf.cend()) {
            m_result.changes[*known].product = merged;
            return;
        }
        // Taken before the push_back, so the size is the position the new change will get. The
        // positions stay valid because changes are appended and never removed or reordered.
        m_changeOf.insert(merged.id, m_result.changes.size());
        m_firstRow.insert(merged.id, rowNumber);
        m_result.changes.push_back({merged, !m_catalogueIds.contains(merged.id), rowNumber});
    }

    void warn(const Row& row, const QString& text) {
        m_result.warnings << QStringLiteral("Row %1: %2").arg(row.number()).arg(text);
    }

    // Each key of the product, in its index.
    template <class Visit>
    static void forEachKey(const Product& p, Visit visit) {
        // The number is the index that indexNo returns, so the two orders must agree. The id goes
        // in as it is and the rest through lower, as find expects; main and extra barcodes share
        // index 1.
        visit(0, p.id);
        visit(1, lower(p.barcode));
        for (const QString& code : p.extraBarcodes()) visit(1, lower(code));
        visit(2, lower(p.sku));
        visit(3, lower(p.shortCode));
        visit(4, lower(p.name));
    }

    KeyIndex& indexNo(int n) {
        KeyIndex* indexes[] = {&m_byId, &m_byBarcode, &m_bySku, &m_byShortCode, &m_byName};
        return *indexes[n];
    }

    void indexProduct(const Product& p) {
        forEachKey(p, [&](int n, const QString& key) {
            // Blank keys stay out, or products without a SKU would all be found under the same
            // empty one. An insert takes a shared key over from the product that held it.
            if (!key.isEmpty()) indexNo(n).insert(key, p.id);
        });
    }

    void unindexProduct(const Product& p) {
        forEachKey(p, [&](int n, const QString& key) {
            KeyIndex& index = indexNo(n);
            // A shared key may by now belong to another product, whose entry must stay.
            if (const auto found = index.find(key); found != index.end() && *found == p.id)
                index.erase(found);
        });
    }

    KeyIndex m_byId, m_byBarcode, m_bySku, m_byShortCode, m_byName;
    QSet<QString> m_catalogueIds;
    QHash<QString, Product> m_current;  // the newest version of each product, by id
    // Product id to the position of its change in m_result.changes.
    QHash<QString, std::size_t> m_changeOf;
    QHash<QString, int> m_firstRow;  // the row of this file that first reached each product, by id
    CsvDecimalMark m_mark;
    ProductCsvImport m_result;
};

// The cells of every number column of the file's data rows.
QStringList numberCells(const QList<CsvRecord>& rows, qsizetype first, const Layout& layout) {
    QStringList cells;
    for (const QString& column : Columns::numberColumns()) {
        const auto at = layout.positions.constFind(column);
        if (at == layout.positions.cend()) continue;
        for (qsizetype i = first; i < rows.size(); ++i)
            if (*at < rows[i].cells.size()) cells << rows[i].cells[*at];
    }
    return cells;
}

}  // namespace

// Counts products, not rows: two rows merged into one product are one change, and skipped or
// failed rows are in neither this count nor updated().
int ProductCsvImport::added() const {
    return static_cast<int>(
        std::count_if(changes.begin(), changes.end(), [](const auto& c) { return c.isNew; }));
}

int ProductCsvImport::updated() const {
    return static_cast<int>(changes.size()) - added();
}

QString ProductCsv::templateHeader() {
    return Columns::exportLayout().join(u',');
}

QString ProductCsv::exportText(const std::vector<Product>& products) {
    std::vector<AttributeMap> attributes;
    attributes.reserve(products.size());
    QSet<QString> extra;
    for (const Product& product : products) {
        attributes.push_back(ProductAttributes::decode(product.attributesJson));
        // Collects the attribute keys that have no column of their own. "colour" is left out
        // because its value is already written in the color column.
        for (const auto& [key, value] : attributes.back())
            if (key != QLatin1String("colour") && !Columns::attributeColumns().contains(key))
                extra.insert(key);
    }
    QStringList extraKeys(extra.begin(), extra.end());
    // A QSet has no fixed order; sorting gives the same columns for the same products each time.
    std::sort(extraKeys.begin(), extraKeys.end());

    QList<QStringList> rows;
    rows.reserve(static_cast<qsizetype>(products.size()));
    for (std::size_t i = 0; i < products.size(); ++i)
        rows.append(exportRow(products[i], attributes[i], extraKeys));
    // A key found on a single product still adds a column to the whole file, and exportRow writes
    // a cell for it in each row.
    return CsvCodec::write(Columns::exportLayout() + extraKeys, rows);
}

ProductCsvImport ProductCsv::importText(const QString& text, const std::vector<Product>& existing) {
    const QList<CsvRecord> rows = CsvCodec::parseRecords(text);
    if (rows.isEmpty()) return {};
    const bool header = isHeaderRow(rows.front().cells);
    // Without a header the columns are taken by position, and row 0 is already data, which is why
    // `first` depends on it.
    const Layout layout = header ? indexHeader(rows.front().cells) : positionalLayout();

    const qsizetype first = header ? 1 : 0;
    // The decimal mark is judged over the whole file before the first row is applied, so each row
    // is read by the same rule.
    Importer importer(existing, CsvCodec::decimalMarkOf(numberCells(rows, first, layout)));
    for (qsizetype i = first; i < rows.size(); ++i)
        importer.apply(Row(rows[i].cells, layout, rows[i].line), layout);
    // The move is required, as result() can only be called on an rvalue.
    return std::move(importer).result();
}

}  // namespace morvane
