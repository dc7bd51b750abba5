/*
 * Builds the services a recipe screen asks for over a working test shop, and answers the rest from
 * plain fields. The shop's opening hook opens the kitchen on the same engine, so both sides see
 * one set of boxes. A test sets rights, missing routes or the picked day in those fields, drives
 * the screen, then looks at the recorded navigation and the stored audits.
 */
#include "tests/support/recipe_screen_kitchen.h"

namespace morvane::test {

// `kitchen` is declared before `shop`, so it already exists whenever the shop runs this hook, even
// during its own construction.
RecipeScreenKitchen::RecipeScreenKitchen(std::int64_t nowMs)
    : clock(nowMs), shop([this](TempStowbox& disk, StockTestShop& stock) { kitchen.open(disk, stock); }) {
    wastage = std::make_unique<WastageMovements>(shop.boxes().movements);
    shop.clock.setNowMs(nowMs);
}

// A missing field counts as empty text, and sorting frees tests from the order in which the store
// lists its documents.
QStringList RecipeScreenKitchen::audits(const char* action) {
    QStringList found;
    for (const RecipeStore::Json& doc : kitchen.store().allDocs())
        if (doc.value("kind", "") == "audit" && doc.value("action", "") == action)
            found << QString::fromStdString(doc.value("entityId", "") + " " + doc.value("detail", ""));
    found.sort();
    return found;
}

// The two sides hold separate clocks; moving one alone would date recipe entries and stock
// movements differently.
void RecipeScreenKitchen::setNow(std::int64_t nowMs) {
    clock.setNowMs(nowMs);
    shop.clock.setNowMs(nowMs);
}

QList<Product> RecipeScreenKitchen::products() const {
    QList<Product> products;
    for (const std::shared_ptr<ProductModel>& model : shop.boxes().products.values())
        if (model) products.append(model->toEntity());
    return products;
}

void RecipeScreenKitchen::addProduct(const QString& id, const QString& name, const QString& unit, double stock,
                                     double cost, double price) {
    Product product = StockTestShop::productOf(id, stock, cost);
    product.name = name;
    product.unit = unit;
    product.price = price;
    shop.store(product);
}

// Store and settings are those of the kitchen at this call, so ask again after the shop reopens.
// The callbacks use this object, which must outlive them, and read its fields when called: a right
// denied later still counts.
RecipeScreenServices RecipeScreenKitchen::services() {
    return {.store = kitchen.store(),
            .settings = kitchen.settings(),
            .clock = clock,
            .inventory = [this]() -> InventoryRepository& { return inventory; },
            .products = [this] { return products(); },
            .wastage = [this] { return wastage->all(); },
            .menuSales = [this] { return menuSales; },
            .can = [this](AppPermission permission) { return !denied.contains(permission); },
            .deniedMessage = [](AppPermission) { return QStringLiteral("Your role (Cashier) cannot access this."); },
            .navigation = {.canPop = [] { return true; },
                           .pop = [this] { ++pops; },
                           .push =
                               [this](const QString& location, std::any extra, std::function<void()> onClosed) {
                                   // Each push replaces `closeTop`, so only the page opened last
                                   // can be closed. `pop` merely counts and does not run it.
                                   pushed << location;
                                   lastExtra = std::move(extra);
                                   closeTop = std::move(onClosed);
                               }},
            .routeExists = [this](const QString& location) { return !missingRoutes.contains(location); },
            .pickDate = [this](QWidget*, QDate, QDate, QDate) { return pickDay; }};
}

}  // namespace morvane::test
