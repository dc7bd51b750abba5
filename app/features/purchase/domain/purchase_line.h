// One product line of a purchase invoice, and its JSON map inside the stored invoice.
#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

#include "features/purchase/domain/purchase_gst.h"

namespace morvane {

struct PurchaseLine {
    QString productId{};  // empty means no catalogue product
    QString name{};       // the product's name at entry
    double qty = 0;       // in purchase packs when the product has one, else in its own unit
    double unitCost = 0;  // of one entered unit (one pack when qty is in packs)
    QString batchNo{};
    std::optional<QDateTime> expiry{};
    std::optional<QDateTime> manufactured{};
    double sellingPrice = 0;  // 0 when none
    double mrp = 0;           // 0 when none
    // The GST the supplier charged on the line; none on lines of invoices stored before purchases
    // carried their GST.
    std::optional<PurchaseLineTax> tax{};

    // The line's value as typed, quantity × cost.
    double total() const { return qty * unitCost; }
    // What the supplier's invoice asks for the line: its taxable value and tax, or without a
    // recorded tax its value as typed.
    double invoiced() const { return tax ? tax->taxable + tax->tax() : total(); }

    // The nine keys, always, in a fixed order; dates as local ISO text without zone, or null. A
    // recorded tax follows in five more ("gstRate", "taxable", "cgst", "sgst", "igst").
    nlohmann::ordered_json toMap() const;
    // Lenient: missing keys and nulls take "" or 0 or no date, a date text that does not parse
    // gives no date; any of the tax keys present gives a tax, its missing keys 0. None when a
    // value is of the wrong JSON kind.
    static std::optional<PurchaseLine> fromMap(const nlohmann::ordered_json& map);

    friend bool operator==(const PurchaseLine&, const PurchaseLine&) = default;
};

}  // namespace morvane
