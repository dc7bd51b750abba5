// A test shop for the recipe screens: the real recipe store and stock writer over a temporary
// engine, a stock writer in front that can refuse, the shop's wastage, a fake clock, chosen
// rights, and a navigation that records what was opened and closed.
#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <memory>
#include <optional>

#include "features/recipe/data/wastage_movements.h"
#include "features/recipe/presentation/recipe_screen_services.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recipe_test_kitchen.h"
#include "tests/support/refusing_inventory.h"
#include "tests/support/stock_test_shop.h"

namespace morvane::test {

class RecipeScreenKitchen final {
public:
    explicit RecipeScreenKitchen(std::int64_t nowMs = 1'741'300'000'000);

    RecipeScreenServices services();
    RecipeStore& store() { return kitchen.store(); }
    QList<Product> products() const;
    // "entityId detail" of each audit entry of the action, sorted.
    QStringList audits(const char* action);
    // Moves the recipe side's and the stock writer's clocks together.
    void setNow(std::int64_t nowMs);
    // A product of `unit`, stock and purchase price, sold at `price`.
    void addProduct(const QString& id, const QString& name, const QString& unit, double stock, double cost,
                    double price = 0);

    FakeClock clock;
    RecipeTestKitchen kitchen{clock};
    StockTestShop shop;
    RefusingInventory inventory{shop.repository()};
    std::unique_ptr<WastageMovements> wastage;
    ListPriceSales menuSales;  // what the reports read as the bills' sales
    QSet<AppPermission> denied;
    QSet<QString> missingRoutes;
    QStringList pushed;  // the locations opened, in order
    std::function<void()> closeTop;  // closes the page opened last, as its back chevron would
    std::optional<QDate> pickDay;  // what the calendar answers; none: cancelled
    std::any lastExtra;  // what the last location was opened with
    int pops = 0;
};

}  // namespace morvane::test
