// The stored product record.
#include "features/product/data/product_model.h"

namespace morvane {

// Copies a Product into a stowbox record and compares two records by their Product part alone; a
// record of another type is unequal.
ProductModel ProductModel::fromEntity(const Product& product) {
    return ProductModel(product);
}

bool ProductModel::equals(const stowbox::Record& other) const {
    const auto* model = dynamic_cast<const ProductModel*>(&other);
    return model && static_cast<const Product&>(*this) == static_cast<const Product&>(*model);
}

}  // namespace morvane
