// What a stock screen stands on in a test: the real stock writer and product store in a temporary
// folder, the inventory and product state holders over them, fake timers and clock, rights that a
// test switches off, a navigation that records where it went, and the last toast shown.
#pragma once

#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "core/auth/app_permission.h"
#include "core/navigation/page_navigation.h"
#include "core/widgets/pos_toast_style.h"
#include "features/inventory/presentation/bloc/inventory_bloc.h"
#include "features/inventory/presentation/widgets/stock_permissions.h"
#include "features/product/data/product_repository_impl.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/stock_test_shop.h"

namespace morvane::test {

class StockScreenShop final {
public:
    StockScreenShop();
    ~StockScreenShop();
    StockScreenShop(const StockScreenShop&) = delete;
    StockScreenShop& operator=(const StockScreenShop&) = delete;

    // Stored through the product store, then the product list reloaded.
    void storeProduct(const Product& product);
    StockPermissions permissions();
    // Records go, push and pop; pops only while something was pushed.
    PageNavigation navigation();
    // The last toast shown since the shop was made; none when none was.
    std::optional<ToastData> lastToast() const;
    // The product use cases the state holder stands on.
    AddProductUseCase& addProductUseCase() { return m_addProduct; }
    UpdateProductUseCase& updateProductUseCase() { return m_update; }
    ProductRepository& productRepository() { return m_productRepository; }

    StockTestShop stock;
    FakeTimerSource timers;
    std::set<AppPermission> denied;  // rights the role lacks
    QStringList visited;              // every go, push ("push " + location) and pop ("pop")
    int pushedDepth = 0;
    std::any lastExtra;                       // of the last push
    QList<std::function<void()>> closers;  // of the pushed pages, last pushed last

private:
    ProductRepositoryImpl m_productRepository;
    GetProductsUseCase m_get{m_productRepository};
    AddProductUseCase m_addProduct{m_productRepository};
    UpdateProductUseCase m_update{m_productRepository};
    DeleteProductUseCase m_delete{m_productRepository};

public:
    InventoryBloc inventory{stock.repository()};
    ProductBloc products{{m_get, m_addProduct, m_update, m_delete}, stock.repository()};
};

}  // namespace morvane::test
