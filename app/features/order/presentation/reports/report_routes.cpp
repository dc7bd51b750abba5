/*
 * Connects the Reports screen to the app's repositories, stores and blocs. reportRoutes() wraps
 * the maker from reportsPageMaker(), and each page that maker builds gets its own set of sources
 * from programReportSources(). Nearly everything is handed over as a function that looks things up
 * when called, so a page sees the current profile, shop and permissions rather than those at the
 * time it was made. These functions hold references, so the objects behind the services must
 * outlive the pages too.
 */
#include "features/order/presentation/reports/report_routes.h"

#include "config/routes/route_state.h"
#include "core/auth/permission_service.h"
#include "core/business/business_profile_settings.h"
#include "core/catalog/category_helper.h"
#include "core/data/stowbox_database.h"
#include "core/service_locator.h"
#include "core/startup/root_state_holders.h"
#include "features/billing/data/held_cart_store.h"
#include "features/customer/domain/customer_repository.h"
#include "features/expense/domain/expense_repository.h"
#include "features/inventory/data/stock_lot_store.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/order/domain/order_repository.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/product/domain/product_repository.h"
#include "features/purchase/domain/purchase_repository.h"
#include "features/restaurant/data/restaurant_store.h"
#include "features/shop/presentation/bloc/shop_bloc.h"

namespace morvane {

ReportSources programReportSources(ServiceLocator& locator, SyncMeta& syncMeta, const Clock& clock) {
    // Nothing is read or looked up here: each function asks the locator when it is called, so a
    // repository need only be registered by the first read. Designated initializers must keep the
    // order in which ReportSources declares its fields.
    return {
        .bills = [&locator](const BillPeriod& period) { return locator.get<OrderRepository>().getBills(period); },
        .products = [&locator] { return locator.get<ProductRepository>().getProducts(); },
        .expenses = [&locator] { return locator.get<ExpenseRepository>().getAll(); },
        .movements = [&locator](const BillPeriod& period) {
            return locator.get<InventoryRepository>().movementsBetween(period.from, period.to);
        },
        .payments = [&locator] { return locator.get<CustomerRepository>().getPayments({}, {}); },
        .customerDues = [&locator] { return readCustomerDues(locator.get<CustomerRepository>()); },
        .purchases = [&locator] { return locator.get<PurchaseRepository>().getAll(); },
        .supplierPayments = [&locator] { return locator.get<PurchaseRepository>().getAllPayments(); },
        .sessions = [&syncMeta, &clock](const BillPeriod& period) {
            // The store object lives for this one read, so nothing it holds carries over to the
            // next; the tables are read the same way.
            return RestaurantStore(StowboxDatabase::restaurantBoxes(), syncMeta, clock, {}).sessionsFor(period.from, period.to);
        },
        .tables = [&syncMeta, &clock] {
            return RestaurantStore(StowboxDatabase::restaurantBoxes(), syncMeta, clock, {}).loadTables();
        },
        .lotsOnHand = [&locator] { return locator.get<StockLotStore>().allOnHand(); },
        .heldTickets = [&locator] { return locator.get<HeldCartStore>().loadAll(); },
    };
}

std::function<QWidget*(const QString& range)> reportsPageMaker(ReportRouteServices s) {
    // The services are captured by copy, but the copy shares the same period memory and refers to
    // the same holders. That is how pages made by separate calls remember one period. Each call
    // gives a new page without passing a parent, so the caller has to take it over.
    return [s](const QString& range) -> QWidget* {
        // These names refer to the long-lived objects themselves, not to the captured copy of the
        // services. The functions below can therefore capture them by reference and still be
        // called after this one has returned.
        RootStateHolders& holders = s.holders;
        BusinessProfileSettings& profile = s.businessProfile;
        CategoryHelper& categories = s.categories;
        return new ReportsPage({
            .sources = programReportSources(sl(), s.syncMeta, s.clock),
            .clock = s.clock,
            .mayReadReports = [] { return PermissionService::instance().can(AppPermission::reports); },
            .deniedMessage = [] { return PermissionService::instance().deniedMessage(AppPermission::reports); },
            .showsRestaurant =
                [&profile] {
                    const BusinessFlags flags = profile.flags();
                    // One of the three flags is enough: a shop with tables but neither kitchen
                    // tickets nor the restaurant reports flag still gets the restaurant part.
                    return flags.restaurantReports || flags.tables || flags.kot;
                },
            .categories = [&categories] { return categories.allCategories(); },
            .shopName = [&holders]() -> std::optional<QString> {
                // No value means the shop is not loaded, which the page can tell apart from a shop
                // whose name is blank.
                if (const auto* loaded = std::get_if<ShopLoaded>(&holders.shopBloc().state())) return loaded->shop.name;
                return std::nullopt;
            },
            .shopGstin = [&holders]() -> QString {
                // Here a shop that is not loaded and one without a number both give an empty
                // string.
                if (const auto* loaded = std::get_if<ShopLoaded>(&holders.shopBloc().state())) return loaded->shop.gstNumber;
                return {};
            },
            .refreshOrders = [&holders] { holders.orderBloc().add(LoadOrders{.silent = false}); },
            .openBill = s.openBill,
            .exporting = s.exporting,
            .navigation = s.navigation,
            .refresh = appPullToRefresh(holders),
            .monthRange = range == QLatin1String("month"),
            .todayRange = range == QLatin1String("today"),
            .period = s.period,
            .worker = {},
        });
    };
}

std::vector<RouteDefinition> reportRoutes(ReportRouteServices s) {
    // The maker is built once and copied into the route, so every visit to "/reports" makes a new
    // page over the same services. Without a "range" in the query, neither the month nor the today
    // flag is set.
    const auto make = reportsPageMaker(std::move(s));
    return {{QStringLiteral("/reports"),
             [make](const RouteState& state) {
                 return make(state.queryParameters.value(QStringLiteral("range")));
             },
             {}}};
}

}  // namespace morvane
