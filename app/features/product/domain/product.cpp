// The derived rules of the catalogue item and the readers and writers of its text documents.
#include "features/product/domain/product.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/utils/json_text.h"
#include "core/utils/number_text.h"

namespace morvane {

using nlohmann::ordered_json;

namespace {

// Amounts within this of zero count as none.
constexpr double kNoMoneyWithin = 0.009;

// Trimmed, non-empty codes, the first of each letter-case repeat kept as written.
QStringList distinctCodes(const QStringList& offered) {
    QStringList codes;
    // Kept beside the result so that repeats are found in lower case while the returned code keeps
    // its spelling: "Ab1" followed by " AB1 " gives just "Ab1".
    QStringList seen;  // lower-cased
    for (const QString& code : offered) {
        const QString trimmed = code.trimmed();
        if (trimmed.isEmpty() || seen.contains(trimmed.toLower())) continue;
        seen << trimmed.toLower();
        codes << trimmed;
    }
    return codes;
}

std::int64_t wholeAttribute(const AttributeMap& attributes, const QString& key) {
    // The flag separates a real 0 from text that is not a whole number; both end as 0, as does an
    // absent key. A JSON value of 2.0 is decoded as the text "2.0", so it gives 0 and not 2.
    bool whole = false;
    const qlonglong number = ProductAttributes::value(attributes, key).toLongLong(&whole);
    return whole ? number : 0;
}

}  // namespace

QStringList Product::scanCodes() const {
    // The order decides which spelling survives a repeat: the barcode wins over an extra barcode,
    // and both win over the SKU.
    return distinctCodes(QStringList{barcode} + extraBarcodes() + QStringList{sku});
}

bool Product::matchesScanCode(const QString& code) const {
    const QString wanted = code.trimmed().toLower();
    // A blank scan matches nothing, and leaving here saves decoding the extra barcodes.
    if (wanted.isEmpty()) return false;
    const QStringList codes = scanCodes();
    // Lower-cases both sides just as distinctCodes does, so a code dropped there as a letter-case
    // repeat can still be scanned. isActive is not read here, so an inactive item matches too.
    return std::any_of(codes.begin(), codes.end(), [&](const QString& c) { return c.toLower() == wanted; });
}

QStringList Product::extraBarcodes() const {
    return decodeExtraBarcodes(extraBarcodesJson);
}

std::int64_t Product::effectiveReorderLevel() const {
    // A minStock of 3 with a reorderLevel of 5 gives 3, while a minStock of 0 counts as unset and
    // leaves 5.
    if (minStock >= 1 && reorderLevel >= 1) return std::min(minStock, reorderLevel);
    if (minStock >= 1) return minStock;
    if (reorderLevel >= 1) return reorderLevel;
    return 5;
}

bool Product::isLowStock() const {
    // The level itself is included and stock may be fractional: at a level of 5, both 0.5 and 5
    // are low and 5.5 is not.
    return stock > 0 && stock <= static_cast<double>(effectiveReorderLevel());
}

bool Product::hasPurchasePack() const {
    const QString pack = purchaseUnit.trimmed();
    // A margin over 1, so that noise on a one-unit pack does not make it a pack.
    return !pack.isEmpty() && pack.toLower() != unit.trimmed().toLower() && unitsPerPurchase > 1.0001;
}

double Product::toRetailQty(double qty) const {
    // With 12 units to a pack, 3 becomes 36. Without a real pack the quantity is taken as sales
    // units already.
    return hasPurchasePack() ? qty * unitsPerPurchase : qty;
}

double Product::valuationCost() const {
    // A cost of up to 0.009 counts as unknown, and the stock is then valued at its selling price.
    return purchasePrice > kNoMoneyWithin ? purchasePrice : price;
}

std::int64_t Product::schemeBuy() const {
    // Reads the attributes again on each call, as schemeFree does; a caller that needs both
    // numbers gets them from one qtyScheme() call.
    return qtyScheme().buy;
}

std::int64_t Product::schemeFree() const {
    return qtyScheme().free;
}

double QtyScheme::chargeableQty(double qty) const {
    // Zero and negative quantities come back unchanged, and so does any quantity when either half
    // of the offer is missing. This also keeps the divisor below at 2 or more.
    if (qty <= 0 || buy < 1 || free < 1) return qty;
    // A group is the bought and the free units together. For buy 10, free 1, a quantity of 23
    // holds floor(23 / 11) = 2 groups and 21 units are charged, while 10 units alone do not fill a
    // group and are charged in full.
    const double groups = std::floor(qty / static_cast<double>(buy + free));
    return std::max(0.0, qty - static_cast<double>(free) * groups);
}

QtyScheme Product::qtyScheme() const {
    // Not read at all where the text cannot name a scheme: JSON can spell a key only literally or
    // with \u escapes.
    if (!attributesJson.contains(QLatin1String("scheme")) && !attributesJson.contains(QLatin1String("\\u"))) {
        return {};
    }
    const AttributeMap attributes = attrMap();
    return {wholeAttribute(attributes, QStringLiteral("scheme_buy")),
            wholeAttribute(attributes, QStringLiteral("scheme_free"))};
}

double Product::schemeChargeableQty(double qty) const {
    // chargeableQty would give the same answer; testing here avoids reading the attributes for
    // nothing.
    if (qty <= 0) return qty;
    return qtyScheme().chargeableQty(qty);
}

std::vector<RecipeUse> Product::recipeUses() const {
    const QString text = recipeJson.trimmed();
    if (text.isEmpty()) return {};
    const std::optional<ordered_json> json = readJsonText(text);
    if (!json || !json->is_array()) return {};
    std::vector<RecipeUse> uses;
    for (const ordered_json& entry : *json) {
        // A bad entry is skipped by itself, so the rest of the recipe is still used.
        if (!entry.is_object()) continue;
        const auto id = entry.find("productId");
        const QString productId = id == entry.end() ? QString() : jsonValueText(*id).trimmed();
        double qty = 0;
        if (const auto found = entry.find("qty"); found != entry.end()) {
            // The quantity may be a JSON number or a number written as text. Text that does not
            // parse becomes 0, and the check below drops the entry.
            qty = found->is_number() ? found->get<double>()
                                     : parseFiniteNumber(jsonValueText(*found)).value_or(0);
        }
        if (!productId.isEmpty() && qty > 0) uses.push_back({productId, qty});
    }
    return uses;
}

AttributeMap Product::attrMap() const {
    return ProductAttributes::decode(attributesJson);
}

QString Product::variantLabel() const {
    return ProductAttributes::saleLabel(attributesJson);
}

QString Product::saleTitle() const {
    const QString label = variantLabel().trimmed();
    return label.isEmpty() ? name : name + QStringLiteral(" \u00b7 ") + label;
}

std::vector<ProductModifierGroup> Product::modifiers() const {
    return parseModifiersJson(modifiersJson);
}

bool Product::hasModifiers() const {
    // Parses the whole modifier text on each call, and text that yields no groups counts as having
    // none. Code that needs the groups as well can call modifiers() once and test that.
    return !modifiers().empty();
}

QStringList Product::decodeExtraBarcodes(const QString& text) {
    if (text.trimmed().isEmpty()) return {};
    QStringList codes;
    // A single typed code such as "8901234567897" reads as JSON too, as a number: only an array
    // (or an object, which holds no codes) is a document, anything else is a typed list.
    if (const std::optional<ordered_json> json = readJsonText(text); json && json->is_structured()) {
        // An object has to stop here, or its text would go on to be split at its commas and give
        // pieces of JSON as codes.
        if (!json->is_array()) return {};
        for (const ordered_json& entry : *json) {
            // Repeats are kept at this point; scanCodes and encodeExtraBarcodes are where they are
            // removed.
            const QString code = jsonValueText(entry).trimmed();
            if (!code.isEmpty()) codes << code;
        }
        return codes;
    }
    // Typed lists from before the JSON form: codes separated by commas, semicolons or lines.
    static const QRegularExpression kBreaks(QStringLiteral("[,;\\n]+"));
    // A run of breaks counts as one, so "A;;B\nC" gives A, B and C. Trimming each piece also
    // removes the carriage return that a Windows line end leaves behind.
    for (const QString& piece : text.split(kBreaks)) {
        const QString code = piece.trimmed();
        if (!code.isEmpty()) codes << code;
    }
    return codes;
}

QString Product::encodeExtraBarcodes(const QStringList& codes) {
    const QStringList kept = distinctCodes(codes);
    // Nothing to store is written as empty text, not as "[]", and decodeExtraBarcodes reads that
    // back as no codes.
    if (kept.isEmpty()) return {};
    ordered_json json = ordered_json::array();
    for (const QString& code : kept) json.push_back(code.toStdString());
    return writeJsonText(json);
}

QString Product::encodeRecipe(const std::vector<RecipeUse>& uses) {
    ordered_json json = ordered_json::array();
    for (const RecipeUse& use : uses) {
        const QString id = use.productId.trimmed();
        // Written as a negated test so that NaN is dropped as well; qty <= 0 would let it through.
        if (id.isEmpty() || !(use.qty > 0)) continue;
        ordered_json entry = ordered_json::object();
        entry["productId"] = id.toStdString();
        entry["qty"] = use.qty;  // a real, so 2 is written 2.0
        json.push_back(entry);
    }
    return json.empty() ? QString() : writeJsonText(json);
}

QStringList Product::unitChoices(const QString& unit) {
    QStringList choices{QStringLiteral("pcs"),  QStringLiteral("kg"),  QStringLiteral("g"),
                        QStringLiteral("ltr"),  QStringLiteral("ml"),  QStringLiteral("m"),
                        QStringLiteral("pkt"),  QStringLiteral("box"), QStringLiteral("pack"),
                        QStringLiteral("dozen")};
    const QString own = unit.trimmed();
    if (!own.isEmpty() && !choices.contains(own)) choices << own;
    return choices;
}

std::optional<QString> Product::sellingAboveMrpMessage(double price, double mrp) {
    // The margin is used twice: an MRP of up to 0.009 counts as unset, and the price may pass a
    // set MRP by that much. With an MRP of 100, a price of 100.005 is accepted and 100.01 gives
    // the message.
    if (mrp > kNoMoneyWithin && price > mrp + kNoMoneyWithin)
        return QStringLiteral("Selling price cannot exceed MRP");
    return std::nullopt;
}

}  // namespace morvane
