/*
 * Registers the fast entry route and builds its page from the service locator, the root state
 * holders and the route services. Switches, shop details and the current path are handed over as
 * functions, so the page reads them as they stand at each call. Two helpers are made for each
 * page: the stock trust is shared with the last-unit question, and the kitchen tickets are deleted
 * with the page.
 */
#include "features/billing/presentation/fast_entry_routes.h"

#include "config/routes/app_router_slot.h"
#include "core/business/business_profile_settings.h"
#include "core/data/stowbox_database.h"
#include "core/service_locator.h"
#include "core/sound/pos_sound_service.h"
#include "core/startup/root_state_holders.h"
#include "features/billing/data/held_cart_store.h"
#include "features/billing/domain/fast_entry_keys.h"
#include "features/billing/domain/sale_table_bridge.h"
#include "features/billing/domain/pos_stock_policy.h"
#include "features/billing/presentation/add_flow/counter_add_flow.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/pages/fast_entry_page.h"
#include "features/billing/presentation/sale_kitchen_tickets.h"
#include "features/inventory/data/stock_trust.h"
#include "features/inventory/presentation/widgets/confirm_last_unit_sale.h"
#include "features/restaurant/presentation/bloc/kot_operations.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "features/shop/presentation/bloc/shop_bloc.h"

namespace morvane {

namespace {

// Takes the trust by value so that the coroutine's frame owns a share of it: the question can wait
// for an answer without the trust going away beneath it.
QCoro::Task<bool> askLastUnit(std::shared_ptr<StockTrust> trust, QWidget* context, QList<CartItem> cart) {
    co_return co_await confirmLastUnitSale(context, *trust, std::move(cart));
}

// Looks the add flow up at each call, so the page needs no reference to it.
QCoro::Task<bool> addThroughCounter(QWidget* screen, Product product, PosCartAddOptions options) {
    co_return co_await sl().get<CounterAddFlow>().addProductToPosCart(screen, std::move(product), options);
}

QWidget* fastEntryPage(const BillingRouteServices& s, const QString& path) {
    AppRouterSlot& router = s.router;
    BusinessProfileSettings& profile = s.businessProfile;
    // Shared, since both the page's callback and a question still open hold on to it.
    const auto trust = std::make_shared<StockTrust>(StowboxDatabase::settingsBox(), StowboxDatabase::productBox(),
                                                    s.syncMeta, s.clock);
    ShopBloc& shop = s.holders.shopBloc();
    // Made with new and given no owner here, as the page takes it only by reference; the
    // connection below deletes it. The shop is read when the tickets ask for it, and there is none
    // until it has loaded.
    auto* kitchen = new SaleKitchenTickets(sl().get<SaleTableBridge>(), sl().get<KotOperations>(),
                                           s.holders.restaurantBloc(), [&shop]() -> std::optional<Shop> {
                                               if (const auto* loaded = std::get_if<ShopLoaded>(&shop.state()))
                                                   return loaded->shop;
                                               return std::nullopt;
                                           });
    // The callbacks capture the router and profile objects by reference, so both must outlive the
    // page.
    auto* page = new FastEntryPage({
        .billing = sl().get<BillingBloc>(),
        .products = s.holders.productBloc(),
        .shop = s.holders.shopBloc(),
        .keys = sl().get<FastEntryKeys>(),
        .held = sl().get<HeldCartStore>(),
        .sounds = PosSoundService::instance(),
        .addToCart = addThroughCounter,
        .tracksStock = [&profile] { return PosStockPolicy(StowboxDatabase::settingsBox(), profile).tracksStock(); },
        .diningShop = [&profile] { return profile.flags().tables || profile.flags().kot; },
        .businessTypeLabel = [&profile] { return label(profile.type()); },
        .confirmLastUnitSale = [trust](QWidget* context,
                                       QList<CartItem> cart) { return askLastUnit(trust, context, std::move(cart)); },
        .isTopmost = [&router, path] { return router.router().currentPath() == path; },
        .kitchen = *kitchen,
        .navigation = s.navigation,
    });
    // QObject emits destroyed from its own destructor, after the page's destructor body has run,
    // so the kitchen reference stays valid for the page's own cleanup.
    QObject::connect(page, &QObject::destroyed, [kitchen] { delete kitchen; });
    return page;
}

}  // namespace

// The builder keeps its own copy of the services, as it runs on navigation, after this call has
// returned. What that copy refers to must live as long as the route.
std::vector<RouteDefinition> fastEntryRoutes(BillingRouteServices services) {
    return {{
        .path = QStringLiteral("/billing/fast"),
        .build = [services](const RouteState& state) -> QWidget* { return fastEntryPage(services, state.path); },
        .children = {},
    }};
}

}  // namespace morvane
