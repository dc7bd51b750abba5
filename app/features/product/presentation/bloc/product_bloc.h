// The product list every screen sees: loads the catalogue, adds, changes and removes products
// through the product use cases, and posts the stock a form sets through the stock ledger.
#pragma once

#include <QObject>

#include "features/inventory/domain/inventory_repository.h"
#include "features/product/domain/usecases/add_product_use_case.h"
#include "features/product/domain/usecases/delete_product_use_case.h"
#include "features/product/domain/usecases/get_products_use_case.h"
#include "features/product/domain/usecases/update_product_use_case.h"
#include "features/product/presentation/bloc/product_event.h"
#include "features/product/presentation/bloc/product_state.h"

namespace morvane {

// Changes show at once: an update or removal is on screen before the store answers, and a
// refusal puts the list back (a reload after a failed update, the old list after a failed
// removal). Stock never changes by a product write: a new product's opening stock and a stock
// figure typed into the item form go through the ledger as movements.
class ProductBloc final : public QObject {
    Q_OBJECT

public:
    struct UseCases {
        GetProductsUseCase& getProducts;
        AddProductUseCase& addProduct;
        UpdateProductUseCase& updateProduct;
        DeleteProductUseCase& deleteProduct;
    };

    // The use cases and the stock writer outlive the state holder.
    ProductBloc(UseCases useCases, InventoryRepository& inventory, QObject* parent = nullptr);

    const ProductState& state() const { return m_state; }
    void add(const ProductEvent& event);

signals:
    void stateChanged();

private:
    void onLoad(const LoadProducts& event);
    void onAdd(const AddProduct& event);
    void onUpdate(const UpdateProduct& event);
    void onDelete(const DeleteProduct& event);
    void emitState(ProductState state);

    UseCases m_useCases;
    InventoryRepository& m_inventory;
    ProductState m_state;
    bool m_emitted = false;  // the first state goes out even when it equals the initial one
};

}  // namespace morvane
