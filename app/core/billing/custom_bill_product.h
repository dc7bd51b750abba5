// A one-off item that is not in the catalogue, and the product that carries it on a cart line.
#pragma once

#include <QString>

#include <optional>

#include "features/product/domain/product.h"

namespace morvane {

struct CustomItemDraft {
    QString name;  // trimmed, not empty
    double price = 0;     // rupees, 0 or more
    double quantity = 1;  // above 0

    friend bool operator==(const CustomItemDraft&, const CustomItemDraft&) = default;
};

inline const QString kCustomProductIdPrefix = QStringLiteral("custom-");

// A product of category "Custom" in pieces, without stock, GST or photo; its id begins with
// "custom-", so stock, lots and the catalogue leave it alone. Without an id each call makes a
// new one: the same item added twice stands on two lines.
Product customBillProduct(const CustomItemDraft& draft, const std::optional<QString>& id = std::nullopt);

}  // namespace morvane
