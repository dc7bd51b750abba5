/*
 * Turns a one-off item into a product that a cart line can carry, keeping a given id or else
 * joining "custom-" and a fresh UUID.
 */
#include "core/billing/custom_bill_product.h"

#include <QUuid>

namespace morvane {

// The draft's quantity is not carried over, since a product has no place for it here.
Product customBillProduct(const CustomItemDraft& draft, const std::optional<QString>& id) {
    return {.id = id.value_or(kCustomProductIdPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces)),
            .name = draft.name,
            .price = draft.price,
            .category = QStringLiteral("Custom"),
            .unit = QStringLiteral("pcs")};
}

}  // namespace morvane
