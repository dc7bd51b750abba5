// What every recipe screen is given by whoever registers its route: the recipe store and
// settings, the stock writer, the clock, the shop's products and wastage, rights, and navigation.
#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "core/auth/app_permission.h"
#include "core/navigation/page_navigation.h"
#include "features/inventory/data/stock_movement_model.h"
#include "features/inventory/presentation/widgets/stock_date_picker.h"
#include "features/order/domain/list_price_sales.h"
#include "features/product/domain/product.h"

namespace morvane {

class Clock;
class InventoryRepository;
class RecipeSettings;
class RecipeStore;

struct RecipeScreenServices {
    RecipeStore& store;  // these three outlive every screen
    RecipeSettings& settings;
    const Clock& clock;
    std::function<InventoryRepository&()> inventory;
    std::function<QList<Product>()> products;  // every stored product, in store order
    std::function<QList<StockMovementModel>()> wastage;  // the ledger's wastage movements
    std::function<ListPriceSales()> menuSales;  // what the stored bills sold
    std::function<bool(AppPermission)> can;
    std::function<QString(AppPermission)> deniedMessage;
    PageNavigation navigation;
    // Whether the program has a page at the location: no shortcut leads to a missing one.
    std::function<bool(const QString&)> routeExists;
    StockDatePicker pickDate = pickStockDate;
};

}  // namespace morvane
