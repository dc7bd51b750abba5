// The typed order-entry line of the counter and the table order screen: a count and an item text.
#pragma once

#include <QString>

namespace morvane {

struct OrderEntry {
    int quantity = 1;  // 1..999
    QString text{};    // trimmed

    friend bool operator==(const OrderEntry&, const OrderEntry&) = default;
};

class OrderEntryParser final {
public:
    OrderEntryParser() = delete;

    static constexpr int kMaxQuantity = 999;

    // Tried in this order: "2*101" / "2 x dosa", "dosa x2" ("*", "x", "X" or "×" between), and
    // "2 masala dosa". A count is clamped to 1..999, and one too long to read counts as 1. When
    // no form applies, 1 and the whole trimmed text.
    static OrderEntry parse(const QString& text);

    // A run of ASCII digits as a count in 1..999; 1 when it does not fit a 64-bit integer.
    static int clampedQuantity(const QString& digits);
};

}  // namespace morvane
