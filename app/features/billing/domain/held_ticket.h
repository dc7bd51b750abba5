// A parked sale: a copy of the cart's lines with the customer and the bill discount, as the
// counter keeps it on the device to serve the next customer first.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

#include "features/order/domain/discount_type.h"

namespace morvane {

struct HeldCartLine {
    QString productId{};  // "custom-…" for one-bill items
    double quantity = 0;
    QString note{};
    double discountPercent = 0;
    QString name{};   // when it was held
    double price = 0;  // the unit price when it was held: the override, else the product's
    QString serialNumber{};
    QString lotId{};
    QString batchNo{};
    std::int64_t expiryMs = 0;
    double lotMrp = 0;

    // Missing keys take their defaults; a key of another type throws nlohmann's type_error.
    static HeldCartLine fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const HeldCartLine&) const = default;
};

struct HeldTicket {
    QString id{};  // microseconds of holding, "-", a sequence number
    QString label = QStringLiteral("Hold");
    QDateTime createdAt{};
    QList<HeldCartLine> lines{};
    QString customerName{};
    QString customerMobile{};
    DiscountType discountType = DiscountType::none;
    double discountValue = 0;

    // `now` stands in for a missing or unreadable time; entries of "lines" that are not objects
    // are skipped. A key of another type throws nlohmann's type_error.
    static HeldTicket fromJson(const nlohmann::ordered_json& json, const QDateTime& now);
    nlohmann::ordered_json toJson() const;

    bool operator==(const HeldTicket&) const = default;
};

}  // namespace morvane
