// The JSON map of a purchase line, as it sits in the invoice's stored line list.
#include "features/purchase/domain/purchase_line.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace morvane {

using Json = nlohmann::ordered_json;

namespace {

// Qt writes local time without an offset, and readDate takes such text as local time again, so the
// calendar day survives a change of time zone.
Json dateValue(const std::optional<QDateTime>& date) {
    if (!date) return nullptr;
    return date->toLocalTime().toString(Qt::ISODateWithMs).toStdString();
}

// A missing key and an explicit null both give nullptr, so the readers treat them alike. The
// pointer leads into the map and must not outlive it.
const Json* valueOf(const Json& map, const char* key) {
    const auto found = map.find(key);
    return found == map.end() || found->is_null() ? nullptr : &*found;
}

// A text field: "" when absent; false when the value is not text.
bool readText(const Json& map, const char* key, QString& out) {
    const Json* value = valueOf(map, key);
    if (!value) return true;
    if (!value->is_string()) return false;
    out = QString::fromStdString(value->get_ref<const std::string&>());
    return true;
}

// Whole numbers are accepted too, so a stored 40 reads as 40.0. An absent value leaves the output
// as it was and still counts as success.
bool readNumber(const Json& map, const char* key, double& out) {
    const Json* value = valueOf(map, key);
    if (!value) return true;
    if (!value->is_number()) return false;
    out = value->get<double>();
    return true;
}

// Text that is no date is taken as no date, unlike a value of another kind.
bool readDate(const Json& map, const char* key, std::optional<QDateTime>& out) {
    const Json* value = valueOf(map, key);
    if (!value) return true;
    if (!value->is_string()) return false;
    const QDateTime date = QDateTime::fromString(QString::fromStdString(value->get_ref<const std::string&>()),
                                                 Qt::ISODateWithMs);
    if (date.isValid()) out = date.toLocalTime();
    return true;
}

}  // namespace

// The ordered JSON type keeps insertion order, so the order of these assignments is the order of
// the stored keys.
Json PurchaseLine::toMap() const {
    Json map = Json::object();
    map["productId"] = productId.toStdString();
    map["name"] = name.toStdString();
    map["qty"] = qty;
    map["unitCost"] = unitCost;
    map["batchNo"] = batchNo.toStdString();
    map["expiry"] = dateValue(expiry);
    map["manufactured"] = dateValue(manufactured);
    map["sellingPrice"] = sellingPrice;
    map["mrp"] = mrp;
    // Leaving these keys out is how fromMap knows that no tax was recorded. A recorded tax of 0 is
    // still written, which keeps the two cases apart.
    if (tax) {
        map["gstRate"] = tax->rate;
        map["taxable"] = tax->taxable;
        map["cgst"] = tax->cgst;
        map["sgst"] = tax->sgst;
        map["igst"] = tax->igst;
    }
    return map;
}

std::optional<PurchaseLine> PurchaseLine::fromMap(const Json& map) {
    if (!map.is_object()) return std::nullopt;
    PurchaseLine line;
    // Absent fields keep their defaults, but one value of the wrong kind, such as a quantity
    // stored as text, rejects the whole line.
    const bool ok = readText(map, "productId", line.productId) && readText(map, "name", line.name) &&
                    readNumber(map, "qty", line.qty) && readNumber(map, "unitCost", line.unitCost) &&
                    readText(map, "batchNo", line.batchNo) && readDate(map, "expiry", line.expiry) &&
                    readDate(map, "manufactured", line.manufactured) &&
                    readNumber(map, "sellingPrice", line.sellingPrice) && readNumber(map, "mrp", line.mrp);
    if (!ok) return std::nullopt;
    const char* taxKeys[] = {"gstRate", "taxable", "cgst", "sgst", "igst"};
    // One key that is not null is enough to make the line carry a tax. A map with only a gstRate
    // of 5 gives that rate with every amount at 0.
    if (std::ranges::any_of(taxKeys, [&](const char* key) { return valueOf(map, key) != nullptr; })) {
        PurchaseLineTax tax;
        if (!(readNumber(map, "gstRate", tax.rate) && readNumber(map, "taxable", tax.taxable) &&
              readNumber(map, "cgst", tax.cgst) && readNumber(map, "sgst", tax.sgst) &&
              readNumber(map, "igst", tax.igst)))
            return std::nullopt;
        line.tax = tax;
    }
    return line;
}

}  // namespace morvane
