#include "features/recipe/presentation/recipe_routes.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <memory>
#include <utility>

#include "core/auth/permission_service.h"
#include "core/data/walks_wait.h"
#include "core/i18n/app_language_settings.h"
#include "core/service_locator.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/order/domain/order_repository.h"
#include "features/product/data/stored_products.h"
#include "features/recipe/data/recipe_settings.h"
#include "features/recipe/data/recipe_store.h"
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

// Outside the coroutine: GCC 12 cannot keep a string literal in a coroutine frame.
QString pendingName() {
    return QStringLiteral("recipe_records_pending");
}

QString preparingText(const RecipeStore& store) {
    const std::shared_ptr<RecipeStore::Making> making = store.indexMaking();
    return t(QStringLiteral("Preparing recipe records… {n}%"))
        .replace(QStringLiteral("{n}"), QString::number(making ? making->percent() : 0));
}

// Holds the place of the screen until the walk hands the recipes over, then the screen itself.
QCoro::Task<> putScreenInPlace(QPointer<QWidget> place, QCoro::Task<> walked, std::function<QWidget*()> make) {
    co_await std::move(walked);
    if (!place) co_return;
    delete place->findChild<QLabel*>(pendingName(), Qt::FindDirectChildrenOnly);
    place->layout()->addWidget(make());
}

// The screen `make` makes, at once when the recipes are at hand; else a stand-in that says how far
// the preparing after an update has come and puts the screen in its place once the worker's first
// walk has found them, so that opening a recipe screen never holds the window for the walk.
QWidget* whenRecipesAtHand(const RecipeStore& store, std::function<QWidget*()> make) {
    std::function<void()> wait = store.heldWait();
    if (store.heldAtHand() || !wait) return make();
    auto* place = new QWidget;
    place->setObjectName(QStringLiteral("recipe_screen_place"));
    auto* layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pending = new QLabel(preparingText(store), place);
    pending->setObjectName(pendingName());
    pending->setAlignment(Qt::AlignCenter);
    pending->setWordWrap(true);
    layout->addWidget(pending);
    putScreenInPlace(place, afterWalks({std::move(wait)}), std::move(make));
    return place;
}

// Each screen reads the recipes as it is made: after an update, only once the walk found them.
template <class Page, class... More>
QWidget* whenAtHand(const RecipeRouteServices& s, More... more) {
    return whenRecipesAtHand(s.store, [s, more...] { return new Page(screenServices(s), more...); });
}

}  // namespace

std::vector<RouteDefinition> recipeRoutes(RecipeRouteServices s) {
    RouteDefinition home{QStringLiteral("/recipes"),
                         [s](const RouteState&) -> QWidget* { return whenAtHand<RecipeHomePage>(s); },
                         {}};
    home.children.push_back({QStringLiteral("edit"),
                             [s](const RouteState& state) -> QWidget* {
                                 const RecipeDoc* given = std::any_cast<RecipeDoc>(&state.extra);
                                 return whenAtHand<RecipeEditPage>(s, given ? std::optional(*given) : std::nullopt);
                             },
                             {}});
    home.children.push_back({QStringLiteral("batch"),
                             [s](const RouteState&) -> QWidget* { return whenAtHand<RecipeBatchPage>(s); },
                             {}});
    home.children.push_back({QStringLiteral("count"),
                             [s](const RouteState&) -> QWidget* { return whenAtHand<RecipeCountPage>(s); },
                             {}});
    home.children.push_back({QStringLiteral("wastage"),
                             [s](const RouteState&) -> QWidget* { return whenAtHand<RecipeWastagePage>(s); },
                             {}});
    home.children.push_back({QStringLiteral("reports"),
                             [s](const RouteState&) -> QWidget* { return whenAtHand<RecipeReportsPage>(s); },
                             {}});
    return {std::move(home)};
}

}  // namespace morvane
