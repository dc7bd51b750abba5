// Reading the server's menu-scan proposals, and cleaning rate suffixes out of item names.
#include "core/auth/menu_scan_item.h"

#include <QRegularExpression>

#include <initializer_list>

#include <nlohmann/json.hpp>

#include "core/utils/json_text.h"
#include "core/utils/number_text.h"

namespace morvane {

using Json = nlohmann::ordered_json;

namespace {

// Turns loosely typed scan proposals into catalogue items and back into JSON. menuScanItems walks
// the reply and hands each object to fromJson, which reads its fields through small helpers that
// accept several key spellings and value kinds. Name and unit both come from the same raw name:
// one function cuts the rate suffix out, the other reads it. The shared patterns keep the two in
// step, so a change to one pattern affects both.
QRegularExpression caseless(const QString& text) {
    return QRegularExpression(text, QRegularExpression::CaseInsensitiveOption);
}

// A rate per pack of grams: a slash, a number and a gram unit.
const QRegularExpression kPerPack =
    caseless(QStringLiteral(R"(/\s*(\d+(?:\.\d+)?)\s*(?:g|gm|gms|grams?)\b)"));
// The word boundaries keep "super kg" from counting as "per kg".
const QRegularExpression kPerKg = caseless(QStringLiteral(R"(/\s*kgs?\b|\bper\s+kgs?\b)"));
const QRegularExpression kPerPc = caseless(QStringLiteral(R"(/\s*pcs?\b|\bper\s+(?:pc|pcs)\b)"));
// A whole unit text of a number and a gram unit.
const QRegularExpression kPackToken = caseless(QStringLiteral(R"(^(\d+(?:\.\d+)?)(?:g|gm|gms|gram|grams)$)"));
// Anchored to the end, so a number inside the name stays. It takes "180", "₹ 120" or "12.50".
const QRegularExpression kTrailingPrice(QStringLiteral(R"((?:₹\s*)?\d+(?:[.,]\d+)?\s*$)"));
const QRegularExpression kTrailingDash(QStringLiteral(R"([–—\-|]\s*$)"));
const QRegularExpression kBlankRuns(QStringLiteral(R"(\s{2,})"));
// Lets "500 gm" become "500gm" and "/ kg" become "kg" before the unit is compared.
const QRegularExpression kUnitNoise(QStringLiteral(R"([/\s])"));
const QRegularExpression kBarcodeSeparators(QStringLiteral("[,;\n]+"));

// "250" gives "250g", "0.50" gives "0.5g", "1.0" gives "1g".
QString packUnit(QString number) {
    // Zeros are cut only after a decimal point; without this check "250" would shrink to "25".
    if (number.contains(u'.')) {
        while (number.endsWith(u'0')) number.chop(1);
        // "1.0" has become "1." by now, so the point goes too.
        if (number.endsWith(u'.')) number.chop(1);
    }
    return number + u'g';
}

// The value of the first key that is present and not null; nullptr when none is.
const Json* firstPresent(const Json& json, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const auto found = json.find(key);
        // A null counts as absent, so the next spelling gets its turn. The pointer leads into the
        // caller's JSON and is valid only as long as that is.
        if (found != json.end() && !found->is_null()) return &*found;
    }
    return nullptr;
}

QString text(const Json& json, std::initializer_list<const char*> keys, const QString& fallback = {}) {
    const Json* value = firstPresent(json, keys);
    return value ? jsonValueText(*value) : fallback;
}

// A number is taken as it is and other values go through their text: "120" gives 120, while "five"
// gives the fallback.
double number(const Json& json, std::initializer_list<const char*> keys, double fallback) {
    const Json* value = firstPresent(json, keys);
    if (!value) return fallback;
    if (value->is_number()) return value->get<double>();
    return parseFiniteNumber(jsonValueText(*value)).value_or(fallback);
}

bool isTrue(const Json& json, std::initializer_list<const char*> keys) {
    const Json* value = firstPresent(json, keys);
    // Only the boolean true counts; a 1 or the text "true" gives false.
    return value && value->is_boolean() && value->get<bool>();
}

// An array gives one code per element, without splitting its texts; a single text is split at its
// separators. Any other kind of value gives no codes.
QStringList barcodes(const Json& json) {
    const Json* value = firstPresent(json, {"extra_barcodes", "extraBarcodes"});
    QStringList parts;
    if (!value) return parts;
    if (value->is_array()) {
        for (const Json& element : *value) parts.append(jsonValueText(element));
    } else if (value->is_string()) {
        parts = jsonValueText(*value).split(kBarcodeSeparators);
    }
    QStringList kept;
    // Splitting "111, 222;333\n\n," leaves a blank before 222 and an empty last part; trimming and
    // this check remove both.
    for (const QString& part : parts)
        if (const QString code = part.trimmed(); !code.isEmpty()) kept.append(code);
    return kept;
}

}  // namespace

QString menuScanName(const QString& name) {
    // Has to look at the name before the rates are removed, since the price step below depends on
    // the answer.
    const bool hadRate = name.contains(kPerPack) || name.contains(kPerKg) || name.contains(kPerPc);
    QString cleaned = name;
    cleaned.remove(kPerPack).remove(kPerKg).remove(kPerPc);
    // After a rate, a number at the end is its price: "Paneer Tikka / 250 g 180" loses the 180.
    // "Masala Chai 20" has no rate and keeps its 20.
    if (hadRate) cleaned.remove(kTrailingPrice);
    // Comes after the price, which may hide the dash: "Ghee / 1.0 grams — 450" ends in the dash
    // only once 450 is gone.
    cleaned.remove(kTrailingDash);
    return cleaned.replace(kBlankRuns, QStringLiteral(" ")).trimmed();
}

// The name is asked first, for a gram pack and then for a kilogram rate, and the raw unit only
// after that. Callers must pass the raw name, because menuScanName has already cut the rate from
// the cleaned one.
QString menuScanUnit(const std::optional<QString>& rawUnit, const QString& name) {
    if (const QRegularExpressionMatch pack = kPerPack.match(name); pack.hasMatch())
        return packUnit(pack.captured(1));
    if (name.contains(kPerKg)) return QStringLiteral("kg");

    // An absent unit starts as "pcs". Lower case and no blanks let " Pieces " match the plain
    // words below.
    QString unit = rawUnit.value_or(QStringLiteral("pcs")).trimmed().toLower().remove(kUnitNoise);
    if (const QRegularExpressionMatch token = kPackToken.match(unit); token.hasMatch())
        return packUnit(token.captured(1));
    if (unit == u"pc" || unit == u"piece" || unit == u"pieces")
        unit = QStringLiteral("pcs");
    else if (unit == u"kgs" || unit == u"kilo" || unit == u"kilogram" || unit == u"kilograms")
        unit = QStringLiteral("kg");

    // A piece rate in the name overrides a raw unit such as "box". A unit that was blank ends here
    // as well.
    if (name.contains(kPerPc) || unit.isEmpty()) return QStringLiteral("pcs");
    return unit;
}

MenuScanItem MenuScanItem::fromJson(const Json& json) {
    const QString rawName = text(json, {"name"});
    const Json* rawUnit = firstPresent(json, {"unit"});

    MenuScanItem item;
    item.name = menuScanName(rawName);
    // The new item's own value is the fallback, so the defaults are kept in one place, the struct.
    item.category = text(json, {"category"}, item.category);
    item.price = number(json, {"price"}, item.price);
    item.mrp = number(json, {"mrp", "MRP"}, item.mrp);
    item.gstRate = number(json, {"gst_rate", "gstRate"}, item.gstRate);
    // Takes rawName, not item.name, which no longer holds the rate.
    item.unit = menuScanUnit(rawUnit ? std::optional(jsonValueText(*rawUnit)) : std::nullopt, rawName);
    item.brand = text(json, {"brand"}).trimmed();
    item.barcode = text(json, {"barcode", "sku"}).trimmed();
    item.extraBarcodes = barcodes(json);
    item.description = text(json, {"description", "notes"});
    item.modifiersJson = text(json, {"modifiers_json", "modifiersJson"});
    const Json* selected = firstPresent(json, {"selected"});
    // Selected unless the value is the boolean false; absent, null or 0 leaves it selected. hasQty
    // below works the other way round and needs a real true.
    item.selected = !(selected && selected->is_boolean() && !selected->get<bool>());
    item.hasQty = isTrue(json, {"has_qty", "hasQty"});
    item.stock = number(json, {"stock", "qty", "quantity"}, item.stock);
    return item;
}

// The keys come out in the order they are set here, since ordered_json keeps insertion order.
// hasQty and stock are not written, so reading this form back gives their defaults.
Json MenuScanItem::toJson() const {
    Json barcodesJson = Json::array();
    for (const QString& code : extraBarcodes) barcodesJson.push_back(code.toStdString());
    Json json = Json::object();
    json["name"] = name.toStdString();
    json["category"] = category.toStdString();
    json["price"] = price;
    json["mrp"] = mrp;
    json["gst_rate"] = gstRate;
    json["unit"] = unit.toStdString();
    json["brand"] = brand.toStdString();
    json["barcode"] = barcode.toStdString();
    json["extra_barcodes"] = std::move(barcodesJson);
    json["description"] = description.toStdString();
    json["modifiers_json"] = modifiersJson.toStdString();
    json["selected"] = selected;
    return json;
}

QList<MenuScanItem> menuScanItems(const Json& reply) {
    QList<MenuScanItem> items;
    const auto list = reply.find("items");
    // A missing list and one of another type both give an empty result, not an error.
    if (list == reply.end() || !list->is_array()) return items;
    for (const Json& entry : *list) {
        if (!entry.is_object()) continue;
        MenuScanItem item = MenuScanItem::fromJson(entry);
        // Tests the cleaned name, so an entry named just " / pc " is dropped. A missing or
        // unreadable price has become 0 and drops its entry too.
        if (!item.name.trimmed().isEmpty() && item.price > 0) items.append(std::move(item));
    }
    return items;
}

}  // namespace morvane
