// The stored shop record.
#include "features/shop/data/shop_model.h"

namespace morvane {

ShopModel ShopModel::fromEntity(const Shop& shop) {
    return ShopModel(shop);
}

// The cast gives null for another kind of record, which then counts as unequal instead of raising
// an error.
bool ShopModel::equals(const stowbox::Record& other) const {
    const auto* model = dynamic_cast<const ShopModel*>(&other);
    return model && *this == *model;
}

}  // namespace morvane
