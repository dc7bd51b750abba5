/*
 * Converts held tickets to and from JSON for keeping on the device. HeldTicket hands each cart
 * line to HeldCartLine, and both read through the small helpers below, which turn a missing or
 * null key into a default and throw on a wrong type. Both directions spell the key names out
 * separately, so a key renamed in one must be renamed in the other, or its value silently reads as
 * the default.
 */
#include "features/billing/domain/held_ticket.h"

#include <nlohmann/json.hpp>

namespace morvane {

using Json = nlohmann::ordered_json;

namespace {

// Missing or null reads as the default; any other type than the one asked for throws.
QString textAt(const Json& json, const char* key, const QString& missing = {}) {
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) return missing;
    return QString::fromStdString(found->get<std::string>());
}

// Missing or null gives 0. The explicit check throws the same kind of error as a failed get, but
// with the key's name in the message.
double numberAt(const Json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) return 0;
    if (!found->is_number()) throw Json::type_error::create(302, std::string(key) + " is not a number", &*found);
    return found->get<double>();
}

// Goes through double, so a fraction is cut off (12.9 gives 12) and whole numbers are exact up to
// 2^53, far above any present-day time in milliseconds.
std::int64_t integerAt(const Json& json, const char* key) { return static_cast<std::int64_t>(numberAt(json, key)); }

std::string utf8(const QString& text) { return text.toStdString(); }

// Any other name, including the empty text of a missing key, means no discount rather than an
// error.
DiscountType discountTypeOf(const QString& name) {
    if (name == QLatin1String("flat")) return DiscountType::flat;
    if (name == QLatin1String("percent")) return DiscountType::percent;
    return DiscountType::none;
}

}  // namespace

HeldCartLine HeldCartLine::fromJson(const Json& json) {
    return {.productId = textAt(json, "productId"),
            .quantity = numberAt(json, "quantity"),
            .note = textAt(json, "note"),
            .discountPercent = numberAt(json, "discountPercent"),
            .name = textAt(json, "name"),
            .price = numberAt(json, "price"),
            .serialNumber = textAt(json, "serialNumber"),
            .lotId = textAt(json, "lotId"),
            .batchNo = textAt(json, "batchNo"),
            .expiryMs = integerAt(json, "expiryMs"),
            .lotMrp = numberAt(json, "lotMrp")};
}

Json HeldCartLine::toJson() const {
    return {{"productId", utf8(productId)}, {"quantity", quantity},         {"note", utf8(note)},
            {"discountPercent", discountPercent}, {"name", utf8(name)},   {"price", price},
            {"serialNumber", utf8(serialNumber)}, {"lotId", utf8(lotId)}, {"batchNo", utf8(batchNo)},
            {"expiryMs", expiryMs},              {"lotMrp", lotMrp}};
}

HeldTicket HeldTicket::fromJson(const Json& json, const QDateTime& now) {
    HeldTicket ticket{.id = textAt(json, "id"),
                      .label = textAt(json, "label", QStringLiteral("Hold")),
                      .createdAt = QDateTime::fromString(textAt(json, "createdAt"), Qt::ISODateWithMs),
                      .customerName = textAt(json, "customerName"),
                      .customerMobile = textAt(json, "customerMobile"),
                      .discountType = discountTypeOf(textAt(json, "discountType")),
                      .discountValue = numberAt(json, "discountValue")};
    // A missing "createdAt" arrives as empty text, which parses to an invalid time just as a
    // malformed one does, so this one check covers both.
    if (!ticket.createdAt.isValid()) ticket.createdAt = now;
    const auto lines = json.find("lines");
    if (lines == json.end() || lines->is_null()) return ticket;
    // Checked before the loop because iterating a JSON object would walk its values and could take
    // them for lines.
    if (!lines->is_array()) throw Json::type_error::create(302, "lines is not an array", &*lines);
    for (const Json& line : *lines)
        if (line.is_object()) ticket.lines.append(HeldCartLine::fromJson(line));
    return ticket;
}

Json HeldTicket::toJson() const {
    // Starts as an explicit array so that a ticket without lines is written as [] and not as null.
    Json lineArray = Json::array();
    for (const HeldCartLine& line : lines) lineArray.push_back(line.toJson());
    // The name written for the discount type has to be one that discountTypeOf knows, or the
    // discount reads back as none.
    return {{"id", utf8(id)},
            {"label", utf8(label)},
            {"createdAt", utf8(createdAt.toString(Qt::ISODateWithMs))},
            {"lines", lineArray},
            {"customerName", utf8(customerName)},
            {"customerMobile", utf8(customerMobile)},
            {"discountType", utf8(discountTypeName(discountType))},
            {"discountValue", discountValue}};
}

}  // namespace morvane
