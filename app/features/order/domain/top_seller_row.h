// One item's sales over the counted bills, as the dashboard and the best sellers rank them.
#pragma once

#include <QString>

#include <optional>

namespace morvane {

struct TopSellerRow {
    QString productId{};  // "" for lines sold without a catalogue product
    QString name{};       // of the last line counted
    double quantity = 0;
    double revenue = 0;  // net of line discounts
    std::optional<QString> imagePath{};  // the last non-blank path counted

    friend bool operator==(const TopSellerRow&, const TopSellerRow&) = default;
};

}  // namespace morvane
