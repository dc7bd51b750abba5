/*
 * Turns the models in the product box into domain entities, in the order the box returns them,
 * passing over null models.
 */
#include "features/product/data/stored_products.h"

#include "core/data/stowbox_database.h"
#include "features/product/data/product_model.h"

namespace morvane {

QList<Product> storedProducts() {
    QList<Product> products;
    for (const std::shared_ptr<ProductModel>& model : StowboxDatabase::productBox().values())
        if (model) products.append(model->toEntity());
    return products;
}

}  // namespace morvane
