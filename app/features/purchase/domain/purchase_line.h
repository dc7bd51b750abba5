// One product line of a purchase invoice, and its JSON map inside the stored invoice.
#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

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

    double total() const { return qty * unitCost; }

    // All nine keys, always, in a fixed order; dates as local ISO text without zone, or null.
    nlohmann::ordered_json toMap() const;
    // Lenient: missing keys and nulls take "" or 0 or no date, a date text that does not parse
    // gives no date. None when a value is of the wrong JSON kind.
    static std::optional<PurchaseLine> fromMap(const nlohmann::ordered_json& map);

    friend bool operator==(const PurchaseLine&, const PurchaseLine&) = default;
};

}  // namespace morvane
