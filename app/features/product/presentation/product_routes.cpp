/*
 * Builds the pages behind the catalogue's locations, each at the moment its route is opened. The
 * route lambdas capture copies of ProductRouteServices, but its reference members still point at
 * the caller's objects, which is why those must outlive the routes. listPage serves both the
 * "/products" route and the Items tab, and formPage serves both adding and editing. Products and
 * groups to edit travel in the route state's extra value, not in the path.
 */
#include "features/product/presentation/product_routes.h"

#include <QStandardPaths>

#include "core/auth/auth_api.h"
#include "core/auth/auth_session.h"
#include "core/business/business_profile_settings.h"
#include "core/catalog/catalog_groups_store.h"
#include "core/catalog/category_helper.h"
#include "core/catalog/open_food_facts_settings.h"
#include "core/data/stowbox_database.h"
#include "core/media/platform/desktop_image_picker.h"
#include "core/media/product_image_helper.h"
#include "core/service_locator.h"
#include "core/startup/root_state_holders.h"
#include "core/sync/pull_to_refresh.h"
#include "core/sync/sync_requests.h"
#include "core/utils/timer_source.h"
#include "features/billing/domain/pos_stock_policy.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/product/domain/usecases/add_product_use_case.h"
#include "features/product/domain/usecases/update_product_use_case.h"
#include "features/product/presentation/pages/catalog_group_edit_page.h"
#include "features/product/presentation/pages/catalog_groups_page.h"
#include "features/product/presentation/pages/item_groups_page.h"
#include "features/product/presentation/pages/menu_scan_page.h"
#include "features/product/presentation/pages/product_form_page.h"
#include "features/product/presentation/pages/product_import_export_page.h"
#include "features/product/presentation/pages/product_list_page.h"
#include "features/product/presentation/bloc/product_bloc.h"

namespace morvane {

namespace {

// The scanner page over the caller: the code it read, or none.
std::function<QCoro::Task<std::optional<QString>>(QWidget*)> scannerOf(const ProductRouteServices& s) {
    // Only the push function is copied out of s, so the callback does not depend on the reference
    // after this returns. Captures live in the closure and not in the coroutine frame, so push
    // must not be used after the co_await unless the returned function is known to still exist.
    return [push = s.pushForResult](QWidget*) -> QCoro::Task<std::optional<QString>> {
        // pushForResult is empty by default; the scan then ends with no code instead of calling an
        // empty function.
        if (!push) co_return std::nullopt;
        // Named, not temporaries of the co_await: GCC 12 destroys those twice.
        QString location = QStringLiteral("/scanner");
        std::any extra;
        const std::any code = co_await push(std::move(location), std::move(extra));
        // The pointer form of any_cast gives null when the page was popped with nothing or with
        // another type, where the value form would throw.
        if (const QString* text = std::any_cast<QString>(&code)) co_return *text;
        co_return std::nullopt;
    };
}

QWidget* listPage(const ProductRouteServices& s) {
    // The lambda below captures the policy itself, not s, and asks it at every call, so a list
    // that stays open follows a change of the stock setting. The form gets a plain bool instead.
    PosStockPolicy& policy = s.stockPolicy;
    return new ProductListPage({
        .products = s.holders.productBloc(),
        .tracksStock = [&policy] { return policy.tracksStock(); },
        .settings = StowboxDatabase::settingsBox(),
        .timers = QtTimerSource::instance(),
        .pullPhase = s.pullPhase,
        .refresh = appPullToRefresh(s.holders),
        .scan = scannerOf(s),
        .makeThumbs = &ProductImageHelper::ensureThumbsFor,
        .navigation = s.navigation,
    });
}

// No item means a new product. The shop's type, flags and stock tracking are read once here, so a
// form already open keeps the values it was built with.
QWidget* formPage(const ProductRouteServices& s, std::optional<Product> item) {
    ProductBloc& products = s.holders.productBloc();
    return new ProductFormPage({
        .item = std::move(item),
        .shop = {.type = s.businessProfile.type(),
                 .flags = s.businessProfile.flags(),
                 .tracksStock = s.stockPolicy.tracksStock()},
        .products = products,
        .categories = s.categories,
        .groups = s.catalogGroups,
        .lookupSettings = OpenFoodFactsSettings(StowboxDatabase::settingsBox()),
        .lookupApi = OpenFoodFactsApi(),
        .timers = QtTimerSource::instance(),
        .clock = s.clock,
        .makePicker = DesktopImagePicker::factory(),
        .scan = scannerOf(s),
        .scheduleSync = scheduleSync,
        .navigation = s.navigation,
    });
}

// Makes a group list with its editor below it. The path is relative to the parent:
// "variant-groups" under "/products" gives "/products/variant-groups" and
// "/products/variant-groups/edit". Both lambdas copy s, since the reference is gone by the time a
// page is built.
RouteDefinition groupRoutes(const ProductRouteServices& s, const char* path, ModifierKind kind) {
    RouteDefinition list{QString::fromLatin1(path),
                         [s, kind](const RouteState&) -> QWidget* {
                             return new CatalogGroupsPage({kind, s.catalogGroups, s.navigation});
                         },
                         {}};
    list.children.push_back({QStringLiteral("edit"),
                             [s, kind](const RouteState& state) -> QWidget* {
                                 // Anything but a group handed over opens a new one.
                                 const CatalogGroup* group = std::any_cast<CatalogGroup>(&state.extra);
                                 // The pointer refers into the route state's extra value, so the
                                 // group is copied for the page rather than handed over by
                                 // address.
                                 return new CatalogGroupEditPage({.kind = kind,
                                                                  .group = group ? std::optional(*group) : std::nullopt,
                                                                  .store = s.catalogGroups,
                                                                  .clock = s.clock,
                                                                  .navigation = s.navigation});
                             },
                             {}});
    return list;
}

}  // namespace

// Each call makes a new page; the closure keeps its own copy of the services, so the caller's
// struct may be a temporary.
std::function<QWidget*()> productListMaker(ProductRouteServices services) {
    return [services] { return listPage(services); };
}

// Children give only the part of the path after "/products", while the two later definitions are
// roots of their own and spell out the full location.
std::vector<RouteDefinition> productRoutes(ProductRouteServices s) {
    RouteDefinition items{QStringLiteral("/products"), [s](const RouteState&) { return listPage(s); }, {}};
    items.children.push_back({QStringLiteral("add"), [s](const RouteState&) { return formPage(s, std::nullopt); }, {}});
    items.children.push_back({QStringLiteral("edit/:id"),
                              [s](const RouteState& state) -> QWidget* {
                                  // Only a product handed over opens the form; the id in the path is
                                  // not read, so a location typed or restored alone shows the items.
                                  const Product* product = std::any_cast<Product>(&state.extra);
                                  // The product is copied out of the route state, so the form
                                  // edits its own copy. "/products/edit/p-1" opened without a
                                  // product gives the items list, whatever the id.
                                  return product ? formPage(s, *product) : listPage(s);
                              },
                              {}});
    // Both kinds share one builder and the same pages. The kind is fixed by the location, so the
    // editor knows it even when no group is handed over.
    items.children.push_back(groupRoutes(s, "variant-groups", ModifierKind::variation));
    items.children.push_back(groupRoutes(s, "addon-groups", ModifierKind::addon));
    items.children.push_back({QStringLiteral("item-groups"),
                              [s](const RouteState&) -> QWidget* {
                                  return new ItemGroupsPage({s.categories, s.holders.productBloc(), s.navigation});
                              },
                              {}});

    RouteDefinition importExport{
        QStringLiteral("/products/import-export"),
        [s](const RouteState&) -> QWidget* {
            // The use cases and the inventory repository are looked up each time the page is
            // built, not when the routes are, so they need to be available from the service
            // locator only by the time this location is opened.
            return new ProductImportExportPage({
                .products = s.holders.productBloc(),
                .writers = {sl().get<AddProductUseCase>(), sl().get<UpdateProductUseCase>(),
                            sl().get<InventoryRepository>()},
                .files = s.files,
                .exportsFolder = s.exportsFolder,
                .documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                .clock = s.clock,
                .navigation = s.navigation,
            });
        },
        {}};
    RouteDefinition menuScan{
        QStringLiteral("/products/menu-scan"),
        [s](const RouteState&) -> QWidget* {
            // The token comes through a callback that asks the session at each call, so the page
            // is not tied to the token that was current when it opened.
            return new MenuScanPage({
                .products = s.holders.productBloc(),
                .profile = s.businessProfile,
                .readPage = [](MenuScanPage::PageRequest page) {
                    return AuthApi().scanMenuCard(page.appLanguage, page.businessType, page.photo, page.fileName,
                                                  page.instructions, page.token);
                },
                .apiToken = [] { return AuthSession::instance().token().value_or(QString()); },
                .makePicker = DesktopImagePicker::factory(),
                .timers = QtTimerSource::instance(),
                .navigation = s.navigation,
            });
        },
        {}};
    // The items route comes first although its path is a prefix of the other two. Matching
    // therefore has to go on to the next root when none of its children fits, which the routes
    // test checks with "/products/import-export" and "/products/menu-scan".
    return {std::move(items), std::move(importExport), std::move(menuScan)};
}

}  // namespace morvane
