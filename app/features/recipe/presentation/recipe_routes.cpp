#include "features/recipe/presentation/recipe_routes.h"

#include "core/auth/permission_service.h"
#include "core/service_locator.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/order/domain/order_repository.h"
#include "features/product/data/stored_products.h"
#include "features/recipe/data/recipe_settings.h"
#include "features/recipe/data/wastage_movements.h"
#include "features/recipe/domain/recipe_doc.h"
#include "features/recipe/presentation/pages/recipe_batch_page.h"
#include "features/recipe/presentation/pages/recipe_count_page.h"
#include "features/recipe/presentation/pages/recipe_edit_page.h"
#include "features/recipe/presentation/pages/recipe_home_page.h"
#include "features/recipe/presentation/pages/recipe_reports_page.h"
#include "features/recipe/presentation/pages/recipe_wastage_page.h"

namespace morvane {

namespace {

RecipeScreenServices screenServices(const RecipeRouteServices& s) {
    return {.store = s.store,
            .settings = sl().get<RecipeSettings>(),
            .clock = s.clock,
            .inventory = []() -> InventoryRepository& { return sl().get<InventoryRepository>(); },
            .products = storedProducts,
            .wastage = [] { return sl().get<WastageMovements>().all(); },
            .menuSales = [] { return sl().get<OrderRepository>().listPriceSales().value_or(ListPriceSales()); },
            .can = [](AppPermission permission) { return PermissionService::instance().can(permission); },
            .deniedMessage =
                [](AppPermission permission) { return PermissionService::instance().deniedMessage(permission); },
            .navigation = s.navigation,
            .routeExists = s.routeExists};
}

}  // namespace

std::vector<RouteDefinition> recipeRoutes(RecipeRouteServices s) {
    RouteDefinition home{QStringLiteral("/recipes"),
                         [s](const RouteState&) -> QWidget* { return new RecipeHomePage(screenServices(s)); },
                         {}};
    home.children.push_back({QStringLiteral("edit"),
                             [s](const RouteState& state) -> QWidget* {
                                 const RecipeDoc* given = std::any_cast<RecipeDoc>(&state.extra);
                                 return new RecipeEditPage(screenServices(s),
                                                           given ? std::optional(*given) : std::nullopt);
                             },
                             {}});
    home.children.push_back({QStringLiteral("batch"),
                             [s](const RouteState&) -> QWidget* { return new RecipeBatchPage(screenServices(s)); },
                             {}});
    home.children.push_back({QStringLiteral("count"),
                             [s](const RouteState&) -> QWidget* { return new RecipeCountPage(screenServices(s)); },
                             {}});
    home.children.push_back({QStringLiteral("wastage"),
                             [s](const RouteState&) -> QWidget* { return new RecipeWastagePage(screenServices(s)); },
                             {}});
    home.children.push_back({QStringLiteral("reports"),
                             [s](const RouteState&) -> QWidget* { return new RecipeReportsPage(screenServices(s)); },
                             {}});
    return {std::move(home)};
}

}  // namespace morvane
