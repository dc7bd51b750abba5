/*
 * Assembles the route table from the lists the features return and starts the one router on it.
 * Each feature gets a bundle of services and navigation functions that hold the slot, not the
 * router, because the router is made last, from the finished table. Pages therefore reach it at
 * the moment they navigate. A coroutine that waits for a pushed page does so through a promise,
 * which ends when the page is popped or dropped. The slot and the services handed on by reference
 * have to live as long as the router and its pages.
 */
#include "config/routes/app_routes.h"

#include <QApplication>
#include <QFuture>
#include <QPromise>

#include <QDir>

#include <qcoro/qcorofuture.h>

#include <nlohmann/json.hpp>

#include "config/routes/app_redirect.h"
#include "config/routes/bill_preview_navigation.h"
#include "core/app_services.h"
#include "core/auth/active_account_watcher.h"
#include "core/auth/auth_session.h"
#include "core/data/stock_posting_reads.h"
#include "core/data/stowbox_database.h"
#include "core/error/store_guard.h"
#include "core/media/platform/desktop_file_export.h"
#include "core/printer/models/printer_paper_size.h"
#include "core/printer/printing_services.h"
#include "core/navigation/page_navigation.h"
#include "core/push/push_notification_service.h"
#include "core/service_locator.h"
#include "core/startup/open_shop.h"
#include "core/startup/root_state_holders.h"
#include "core/sync/sync_requests.h"
#include "core/utils/timer_source.h"
#include "core/widgets/app_toast.h"
#include "features/restaurant/presentation/manager_pin_gate.h"
#include "features/auth/presentation/auth_routes.h"
#include "core/business/business_profile_settings.h"
#include "features/billing/presentation/billing_routes.h"
#include "features/billing/presentation/fast_entry_routes.h"
#include "features/home/presentation/home_dashboard_maker.h"
#include "features/home/presentation/home_routes.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/order/domain/order_repository.h"
#include "features/billing/presentation/preview/bill_preview_routes.h"
#include "features/home/presentation/notification_routes.h"
#include "features/inventory/presentation/inventory_routes.h"
#include "features/kitchen/presentation/kitchen_routes.h"
#include "features/purchase/presentation/purchase_routes.h"
#include "features/customer/presentation/customer_routes.h"
#include "features/expense/presentation/expense_routes.h"
#include "features/label_print/presentation/label_print_routes.h"
#include "features/order/presentation/order_routes.h"
#include "features/order/presentation/reports/program_report_exporting.h"
#include "features/order/presentation/reports/report_routes.h"
#include "features/restaurant/presentation/floor/table_floor_routes.h"
#include "features/product/presentation/product_routes.h"
#include "features/recipe/presentation/recipe_routes.h"
#include "features/onboarding/presentation/onboarding_routes.h"
#include "features/product/data/product_model.h"
#include "features/shop/domain/shop_repository.h"
#include "features/settings/presentation/settings_routes.h"
#include "features/shop/presentation/shop_routes.h"
#include "features/splash/presentation/pages/splash_page.h"

namespace morvane {

namespace {

// Each function holds the slot by reference and looks the router up when called, so the bundle can
// be made before the router exists. A call before `configure` has returned throws
// std::logic_error, also one from the first page while it is still being built.
PageNavigation navigationThrough(AppRouterSlot& slot) {
    return {
        .go = [&slot](const QString& location) { slot.go(location); },
        .canPop = [&slot] { return slot.router().canPop(); },
        .pop = [&slot] { slot.pop(); },
        .push = [&slot](const QString& location, std::any extra, std::function<void()> onClosed) {
            // The popped value is dropped, since onClosed takes none. It is called on a pop; when
            // `go` replaces the stack, the listener is destroyed with its entry and onClosed stays
            // silent.
            slot.push(location, std::move(extra), [onClosed = std::move(onClosed)](const std::any&) {
                if (onClosed) onClosed();
            });
        },
        .pushForResult =
            [&slot](const QString& location, std::any extra, std::function<void(const std::any&)> onResult) {
                // Passes the popped value on unchanged. A plain pop() gives an empty std::any, so
                // the receiver has to look for a value before casting.
                slot.push(location, std::move(extra), [onResult = std::move(onResult)](const std::any& result) {
                    if (onResult) onResult(result);
                });
            },
        .popWith = [&slot](std::any result) { slot.pop(std::move(result)); },
    };
}

RouteDefinition splashRoute(AppRouterSlot& slot, const AppRouteServices& s) {
    // The route keeps its own copy of `s`, because the page is built when the location is opened,
    // which can be after the caller's bundle is gone.
    return {QStringLiteral("/splash"),
            [&slot, s](const RouteState&) -> QWidget* {
                // Refers to the holders themselves, so the reload function does not hang on the
                // route's copy of `s`.
                RootStateHolders& holders = s.holders;
                return new SplashPage({
                    .startup = s.startup,
                    .openShop = s.openShop,
                    .bootstrap = s.bootstrap,
                    .fullscreen = s.services.fullscreen,
                    .timers = QtTimerSource::instance(),
                    .reloadAppData = [&holders] { holders.reloadAppData(true); },
                    .go = [&slot](const QString& location) { slot.go(location); },
                    .takePendingRoute = [] { return PushNotificationService::instance().takePendingRoute(); },
                });
            },
            {}};
}

// The wizard's first product, stored and stamped for the next push as every product write is.
std::function<std::expected<void, Failure>(const Product&)> firstProductWriter(SyncMeta& syncMeta) {
    // SyncMeta is held by reference and has to outlive the returned function.
    return [&syncMeta](const Product& product) {
        return guardStoreCall([&] {
            // Stored before it is stamped: if the put throws, touchProduct is not reached and no
            // stamp is set for a product that was not written.
            StowboxDatabase::productBox().put(stowbox::Key(product.id.toStdString()),
                                              std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
            syncMeta.touchProduct(product.id);
        });
    };
}

// Ends with what the page that `push` opens is popped with; with nothing when that page is
// dropped from the stack without a pop.
QCoro::Task<std::any> untilPopped(std::function<void(AppRouter::PopListener)> push) {
    // The result and the promise are shared by this coroutine and the listener. The promise needs
    // the shared pointer for another reason too: a QPromise can be moved but not copied, while a
    // std::function such as PopListener takes copyable targets.
    auto result = std::make_shared<std::any>();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> popped = promise->future();
    // The value is stored before the promise finishes, so the coroutine finds it when it wakes.
    // When the router redirects the push, it drops this listener without calling it.
    push([result, promise](const std::any& value) {
        *result = value;
        promise->finish();
    });
    // Once this reference is gone, destroying the listener destroys the promise, and an unfinished
    // QPromise cancels and finishes its future. Were the reference kept here, a `go` that replaces
    // the stack would leave this coroutine waiting for good.
    promise.reset();  // the pushed page's listener holds the last reference
    co_await popped;
    // After pop(true) this holds a bool; after a dropped page or a redirected push it is empty,
    // which a caller cannot tell from a pop without a result.
    co_return *result;
}

std::function<QCoro::Task<std::any>(QString, std::any)> pushForResultThrough(AppRouterSlot& slot) {
    return [&slot](QString location, std::any extra) {
        // Location and extra are copied into the function that untilPopped keeps for as long as it
        // waits. The outer lambda is not a coroutine itself, so the wait does not refer back to
        // its arguments.
        return untilPopped([&slot, location, extra](AppRouter::PopListener onPopped) {
            // Moved, not copied: a copy kept elsewhere would hold the promise open after the page
            // is dropped.
            slot.push(location, extra, std::move(onPopped));
        });
    };
}

OrderRouteServices orderServices(AppRouterSlot& slot, const AppRouteServices& s) {
    // The manager PIN gate is taken from the service locator right here, so it has to be
    // registered before the routes are built. The sale, the order store and the stock reads are
    // looked up on each call instead. pushForResult and popWith are the two ends of one exchange:
    // what a page gives to popWith is what the waiting caller receives.
    return {
        .holders = s.holders,
        .clock = s.services.clock,
        .sale = []() -> SaleInProgress& { return sl().get<BillingBloc>(); },
        .requireManagerPin = sl().get<ManagerPinGate>().asCallback(),
        .pushForResult = pushForResultThrough(slot),
        .openPreview = [&slot](Bill bill) -> QCoro::Task<> {
            // Named outside the co_await: GCC 12 destroys a capturing lambda made inside a co_await
            // expression twice, and this one holds the whole bill.
            std::function<void(AppRouter::PopListener)> push = [&slot, bill](AppRouter::PopListener onPopped) {
                // Called by untilPopped before it starts to wait, with a bill copied into the
                // lambda, so the preview does not depend on the caller's bill.
                pushBillPreview(slot.router(), bill, std::move(onPopped));
            };
            // The value the preview is popped with is not used; the task ends once the preview is
            // popped or dropped.
            co_await untilPopped(std::move(push));
        },
        .pullPhase = &s.services.syncStores.phase,
        .store = []() -> OrderRepository& { return sl().get<OrderRepository>(); },
        .salePricing = [&profile = s.services.businessProfile] { return SalePricing::current(profile); },
        .popWith = [&slot](std::any result) { slot.pop(std::move(result)); },
        .navigation = navigationThrough(slot),
        .untilStockReadsStand = [] { return sl().get<StockPostingReads>().untilTheyStand(); },
    };
}

SignInServices signInServices(AppRouterSlot& slot, const AppRouteServices& s) {
    // Bound to the objects themselves, so the lambdas below refer to the shop and the watcher and
    // not to the parameter `s`.
    OpenShop& openShop = s.openShop;
    ActiveAccountWatcher& watcher = s.accountWatcher;
    return {
        .timers = QtTimerSource::instance(),
        .clock = s.services.clock,
        .businessProfile = s.services.businessProfile,
        .enterShop = [&openShop](std::optional<nlohmann::ordered_json> shop,
                                 std::optional<nlohmann::ordered_json> businessProfile) -> QCoro::Task<> {
            // Both values belong to this call and are moved on. The sign-in page's wait ends when
            // entering the shop has ended, and an exception thrown there reaches it.
            co_await openShop.enter(std::move(shop), std::move(businessProfile), false);
        },
        .go = [&slot](const QString& location) { slot.go(location); },
        .checkAccountNow = [&watcher] { watcher.checkInBackground(); },
        .fullscreen = &s.services.fullscreen,
    };
}

}  // namespace

// Collects the lists first and makes the router in the last statement, so the functions built on
// the way may hold the slot but must not call through it yet. Services taken here directly, such
// as the shop repository, have to be registered beforehand. One call per slot: a second one throws
// from `configure` and the first router stays.
AppRouter& configureAppRouter(AppRouterSlot& slot, const AppRouteServices& s) {
    RouteTable routes;
    // The splash, sign-in and onboarding pages go on the root stack without the shell around them.
    // The router tries this list before the shell's, so a location that matches in both opens
    // here.
    routes.topLevel.push_back(splashRoute(slot, s));
    // The returned list is not needed afterwards, so its routes are moved out of it, here and in
    // the loops that follow.
    for (RouteDefinition& route : authRoutes(signInServices(slot, s))) routes.topLevel.push_back(std::move(route));
    // The wizard's product writer stamps through the same SyncMeta that the billing and report
    // routes receive. The shop repository is looked up once, now, and not at each use.
    for (RouteDefinition& route : onboardingRoutes({
             .holders = s.holders,
             .shops = sl().get<ShopRepository>(),
             .openShop = s.openShop,
             .addProduct = firstProductWriter(s.services.syncMeta),
             .reloadProducts = {},
             .scheduleSync = scheduleSync,
             .navigation = navigationThrough(slot),
         }))
        routes.topLevel.push_back(std::move(route));
    // Assigned, not appended: this has to stay the first of the shell's lists, since routes put
    // into the shell before it would be lost.
    routes.shell = shopRoutes({.holders = s.holders,
                               .businessProfile = s.services.businessProfile,
                               .navigation = navigationThrough(slot)});
    // One bundle serves the billing and the fast-entry routes, so both work on the same services.
    // Its router is the slot, since the router itself does not exist yet.
    const BillingRouteServices billing{.holders = s.holders,
                                       .businessProfile = s.services.businessProfile,
                                       .syncMeta = s.services.syncMeta,
                                       .clock = s.services.clock,
                                       .router = slot,
                                       .fullscreen = s.services.fullscreen,
                                       .navigation = navigationThrough(slot),
                                       .pullPhase = &s.services.syncStores.phase};
    for (RouteDefinition& route : billingRoutes(billing)) routes.shell.push_back(std::move(route));
    for (RouteDefinition& route : fastEntryRoutes(billing)) routes.shell.push_back(std::move(route));
    for (RouteDefinition& route : tableFloorRoutes({.holders = s.holders,
                                                    .store = s.services.syncStores.restaurant,
                                                    .navigation = navigationThrough(slot),
                                                    .routeExists = [&slot](const QString& location) {
                                                        // Asks the finished table when a page wants to know,
                                                        // so the place of this feature in the order of lists
                                                        // does not matter. Asked before `configure` has
                                                        // returned, it would throw, because the slot is
                                                        // still empty.
                                                        return slot.router().hasPage(location);
                                                    }}))
        routes.shell.push_back(std::move(route));
    for (RouteDefinition& route : kitchenRoutes({.holders = s.holders, .navigation = navigationThrough(slot)}))
        routes.shell.push_back(std::move(route));
    for (RouteDefinition& route : billPreviewRoutes({.holders = s.holders,
                                                     .businessProfile = s.services.businessProfile,
                                                     .clock = s.services.clock,
                                                     .router = slot,
                                                     .navigation = navigationThrough(slot)}))
        routes.shell.push_back(std::move(route));
    for (RouteDefinition& route : notificationRoutes({.holders = s.holders,
                                                      .businessProfile = s.services.businessProfile,
                                                      .syncMeta = s.services.syncMeta,
                                                      .clock = s.services.clock,
                                                      .navigation = navigationThrough(slot)}))
        routes.shell.push_back(std::move(route));
    for (RouteDefinition& route : inventoryRoutes({.holders = s.holders,
                                                   .businessProfile = s.services.businessProfile,
                                                   .clock = s.services.clock,
                                                   .navigation = navigationThrough(slot)}))
        routes.shell.push_back(std::move(route));
    for (RouteDefinition& route : purchaseRoutes({.holders = s.holders,
                                                  .businessProfile = s.services.businessProfile,
                                                  .clock = s.services.clock,
                                                  .navigation = navigationThrough(slot)}))
        routes.shell.push_back(std::move(route));
    for (RouteDefinition& route :
         expenseRoutes({.holders = s.holders, .clock = s.services.clock, .navigation = navigationThrough(slot)}))
        routes.shell.push_back(std::move(route));

    // Every export the user makes waits here, in the program's own folder, for "Save as…".
    const QString exportsFolder = QDir(StowboxDatabase::folder()).filePath(QStringLiteral("exports"));
    // The router is looked up when a bill is opened. No listener is passed with the bill, so the
    // customer page is not told when the preview closes.
    for (RouteDefinition& route :
         customerRoutes({.holders = s.holders,
                         .clock = s.services.clock,
                         .files = DesktopFileExport::instance(),
                         .exportsFolder = exportsFolder,
                         .navigation = navigationThrough(slot),
                         .openBill = [&slot](const Bill& bill) { pushBillPreview(slot.router(), bill); }}))
        routes.shell.push_back(std::move(route));
    // The bundle is a temporary, so whatever the order pages need later has to be copied or moved
    // out of it by orderRoutes.
    for (RouteDefinition& route : orderRoutes(orderServices(slot, s))) routes.shell.push_back(std::move(route));
    // Kept as a named value because the home routes below make their reports page from it too. It
    // exports into the same folder as the customer and product pages.
    const ReportRouteServices reports{.holders = s.holders,
                                      .businessProfile = s.services.businessProfile,
                                      .syncMeta = s.services.syncMeta,
                                      .categories = s.services.syncStores.categories,
                                      .clock = s.services.clock,
                                      .navigation = navigationThrough(slot),
                                      .openBill = [&slot](const Bill& bill) { pushBillPreview(slot.router(), bill); },
                                      .exporting = programReportExporting(
                                          exportsFolder,
                                          DesktopFileExport::instance(), s.services.clock, [](QStringList lines) {
                                              // The printing services are looked up for each
                                              // print, so they need not be registered yet when the
                                              // routes are built.
                                              return sl().get<PrintingServices>().printer().printPlainLines(
                                                  std::move(lines));
                                          },
                                          [] {
                                              // Worked out from the stored paper size on each
                                              // call, so a change of paper counts for the next
                                              // export without building the routes again.
                                              return paperCharsPerLine(
                                                  sl().get<PrintingServices>().printer().store().getPaperSize());
                                          })};
    for (RouteDefinition& route : reportRoutes(reports)) routes.shell.push_back(std::move(route));
    // Used twice, for the product routes and for the home routes' item list, so both see the same
    // categories, stock policy and pull phase. pushForResult lets a product page wait for the
    // value another page is popped with.
    const ProductRouteServices products{.holders = s.holders,
                                        .businessProfile = s.services.businessProfile,
                                        .files = DesktopFileExport::instance(),
                                        .exportsFolder = exportsFolder,
                                        .clock = s.services.clock,
                                        .navigation = navigationThrough(slot),
                                        .categories = s.services.syncStores.categories,
                                        .catalogGroups = s.services.syncStores.catalogGroups,
                                        .stockPolicy = s.services.syncStores.stockPolicy,
                                        .pullPhase = &s.services.syncStores.phase,
                                        .pushForResult = pushForResultThrough(slot)};
    for (RouteDefinition& route : productRoutes(products)) routes.shell.push_back(std::move(route));
    // The templates come from the sync stores, as do the restaurant, recipe and category stores
    // handed to the other features, so these pages work on the same objects as the sync.
    for (RouteDefinition& route : labelPrintRoutes({.holders = s.holders,
                                                    .store = s.services.syncStores.labelTemplates,
                                                    .clock = s.services.clock,
                                                    .navigation = navigationThrough(slot)}))
        routes.shell.push_back(std::move(route));

    for (RouteDefinition& route : recipeRoutes({.store = s.services.syncStores.recipes,
                                                .clock = s.services.clock,
                                                .navigation = navigationThrough(slot),
                                                .routeExists = [&slot](const QString& location) {
                                                    // The same late question as for the table floor: the
                                                    // answer covers the whole table, including lists
                                                    // that are added after this one.
                                                    return slot.router().hasPage(location);
                                                }}))
        routes.shell.push_back(std::move(route));

    // Shared by the settings routes and the home routes' two printer pages. The category function
    // binds the store itself and reads the list on each call, so categories added later are found
    // without making the bundle again.
    const PrinterRouteServices printers{.holders = s.holders,
                                        .businessProfile = s.services.businessProfile,
                                        .navigation = navigationThrough(slot),
                                        .categories = [&c = s.services.syncStores.categories] { return c.allCategories(); },
                                        .popWith = [&slot](std::any result) { slot.pop(std::move(result)); }};
    // Here the timers come from the service bundle, while the splash and sign-in pages take the
    // QtTimerSource instance directly. The printer bundle is copied in whole, so it can still be
    // used below.
    for (RouteDefinition& route : settingsRoutes({.holders = s.holders,
                                                  .businessProfile = s.services.businessProfile,
                                                  .activityLog = s.services.activityLog,
                                                  .clock = s.services.clock,
                                                  .timers = s.services.timers,
                                                  .navigation = navigationThrough(slot),
                                                  // The hub offers only what the router has a page for.
                                                  .routeExists = [&slot](const QString& location) {
                                                      return slot.router().hasPage(location);
                                                  },
                                                  .printers = printers}))
        routes.shell.push_back(std::move(route));

    // Receives the whole table and not just one list, and has to run before the table is moved
    // into the router. The printer lambdas copy their bundle, and the reports lambda owns its page
    // maker, because the locals of this function are gone by the time a page is built.
    addHomeRoutes(routes, {.router = slot,
                           .holders = s.holders,
                           .businessProfile = s.services.businessProfile,
                           .fullscreen = s.services.fullscreen,
                           .homeDashboard = homeDashboardMaker({.holders = s.holders,
                                                                .businessProfile = s.services.businessProfile,
                                                                .syncMeta = s.services.syncMeta,
                                                                .pullPhase = s.services.syncStores.phase,
                                                                .clock = s.services.clock,
                                                                .navigation = navigationThrough(slot),
                                                                .billLookupsPreparing = s.billLookupsPreparing,
                                                                .recipeRecordsPreparing = s.recipeRecordsPreparing,
                                                                .stockRecordsPreparing = s.stockRecordsPreparing}),
                           .items = productListMaker(products),
                           .reports = [make = reportsPageMaker(reports)] { return make(QString()); },
                           .printer = [printers] { return makePrinterDesk(printers); },
                           .printerBlocked = [printers] { return makePrinterBlockedPage(printers); }});
    // Holds the business profile by reference, so the profile has to outlive the router. The
    // message is shown for a refusal met during a refresh as well as during a navigation, since
    // both ask this same function.
    const auto redirect = appRedirect(s.services.businessProfile, [](const QString& refusal) {
        // The window is looked up when the refusal happens, so the message goes to the window
        // active at that moment and not to one from startup.
        AppToast::error(QApplication::activeWindow(), refusal);
    });
    // The chain is given the path without its query: for "/login?mode=password" it decides on
    // "/login", and the query is kept if it sends the user nowhere else. The first page is built
    // within this call and passes the redirect too, so the session, the gates and the profile have
    // to be ready by now. The notifier is handed over by address and must outlive the router,
    // which removes its listener when destroyed.
    return slot.configure(
        std::move(routes), [redirect](const RouteState& state) { return redirect(state.path); },
        &authRouterNotifier(), kFirstLocation);
}

}  // namespace morvane
