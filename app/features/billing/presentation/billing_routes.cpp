/*
 * Wires the billing screens to the app's services and lists them as routes. Each route keeps a
 * copy of the services and makes a new page whenever it is built, through helpers that fill the
 * page's services with references and callbacks. Most settings are passed as callbacks, so they
 * are read when the page asks and not frozen when it opens. The checkout, the counter and the
 * table order all take their BillingBloc from the service locator, and the counter route may clear
 * a left-over edit there before its page is made.
 */
#include "features/restaurant/presentation/manager_pin_gate.h"
#include "features/billing/presentation/billing_routes.h"

#include "config/routes/app_router_slot.h"
#include "config/routes/bill_preview_navigation.h"
#include "core/camera/qt_barcode_camera.h"
#include "core/camera/vibrator.h"
#include "core/whatsapp/auto_send_saved_bill.h"
#include "core/widgets/ai_one_snap_hint.h"
#include "core/whatsapp/whatsapp_bill_sender.h"
#include "features/billing/data/held_cart_store.h"
#include "features/billing/presentation/add_flow/counter_add_flow.h"
#include "features/billing/presentation/counter/counter_scan.h"
#include "features/billing/presentation/counter/counter_services.h"
#include "features/billing/presentation/pages/favourite_items_page.h"
#include "features/billing/presentation/pages/home_page.h"
#include "features/billing/presentation/pages/scanner_page.h"
#include "features/shop/presentation/bloc/shop_bloc.h"
#include "core/auth/permission_service.h"
#include "core/billing/pos_shortcut_keys.h"
#include "core/business/business_profile_settings.h"
#include "core/data/stowbox_database.h"
#include "core/widgets/app_sync_status_chip.h"
#include "core/printer/printing_services.h"
#include "core/printer/storage/print_after_save_settings.h"
#include "core/service_locator.h"
#include "features/recipe/data/recipe_sales.h"
#include "core/startup/root_state_holders.h"
#include "core/utils/timer_source.h"
#include "core/whatsapp/whatsapp_bill_settings.h"
#include "features/billing/domain/pos_stock_policy.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/pages/checkout_page.h"
#include "features/billing/presentation/widgets/desktop_pos_terminal_factory.h"
#include "features/billing/presentation/widgets/unprinted_receipts_strip.h"
#include "features/order/domain/order_repository.h"
#include "core/printer/outbox/pending_receipts.h"
#include "features/customer/domain/customer_repository.h"
#include "features/inventory/data/stock_lot_store.h"
#include "features/inventory/data/stock_trust.h"
#include "features/inventory/presentation/widgets/confirm_last_unit_sale.h"
#include "features/inventory/presentation/bloc/inventory_bloc.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/restaurant/data/waiter_billing.h"
#include "features/restaurant/presentation/bloc/table_order_bridge.h"
#include "features/restaurant/presentation/bloc/kot_operations.h"
#include "features/restaurant/presentation/floor/run_ticker.h"
#include "features/restaurant/presentation/order/fast_table_order_page.h"
#include "features/billing/presentation/add_flow/product_modifier_sheet.h"
#include "core/sound/pos_sound_service.h"

namespace morvane {
namespace {

// A coroutine with its arguments by value: the frame holds its own share of the StockTrust and its
// own cart while the question is open, even if the page and the callback that asked are gone. The
// callers' lambdas only forward to it, because a coroutine lambda would leave its captures in the
// lambda object.
QCoro::Task<bool> askLastUnit(std::shared_ptr<StockTrust> trust, QWidget* context, QList<CartItem> cart) {
    co_return co_await confirmLastUnitSale(context, *trust, std::move(cart));
}

// Takes a fresh reading of the profile and the stored settings on each call. Pages receive it
// wrapped in a callback, so a setting changed while a page is open counts from the next reading.
// Either tables or KOT alone is enough to turn the dining modules on.
CheckoutSwitches checkoutSwitches(BusinessProfileSettings& profile) {
    const BusinessFlags flags = profile.flags();
    return {.gstOnBills = profile.gstOnBills(),
            .diningModules = flags.tables || flags.kot,
            .batches = flags.batches,
            .electronics = profile.type() == BusinessType::electronics,
            .allowOversell = PosStockPolicy(StowboxDatabase::settingsBox(), profile).allowOversell(),
            .pricing = BillPricing::current(profile)};
}

// The local references stand for the app's own objects, so the callbacks that capture them depend
// on those objects and not on `s`, which may be gone by the time they run. The page is returned
// without a parent; the caller has to place it.
QWidget* checkoutPage(const BillingRouteServices& s) {
    AppRouterSlot& router = s.router;
    RootStateHolders& holders = s.holders;
    // Shared ownership lets the page's callback and each question still open hold the same object,
    // whichever ends last.
    const auto trust = std::make_shared<StockTrust>(StowboxDatabase::settingsBox(), StowboxDatabase::productBox(),
                                                    s.syncMeta, s.clock);
    BusinessProfileSettings& profile = s.businessProfile;
    return new CheckoutPage({
        .billing = sl().get<BillingBloc>(),
        .shop = holders.shopBloc(),
        .customers = sl().get<CustomerRepository>(),
        .keys = sl().get<PosShortcutKeys>(),
        .lots = sl().get<StockLotStore>(),
        .timers = QtTimerSource::instance(),
        .switches = [&profile] { return checkoutSwitches(profile); },
        .tableSessionActive = [] { return sl().get<TableOrderBridge>().activeSessionId().has_value(); },
        .flushTableSave = [] { return sl().get<TableOrderBridge>().flushPendingSave(); },
        .waiterMayNotBill =
            [] {
                // True only for a waiter while waiter billing is switched off; for other roles the
                // setting is not even read. Role and setting are looked up at the call, so a
                // change of staff needs no new page.
                return PermissionService::instance().role() == StaffRole::waiter &&
                       !WaiterBilling::enabled(StowboxDatabase::settingsBox());
            },
        .requireManagerPin = sl().get<ManagerPinGate>().asCallback(),
        .confirmLastUnitSale = [trust](QWidget* context,
                                       QList<CartItem> cart) { return askLastUnit(trust, context, std::move(cart)); },
        .autoPrint =
            [] {
                // The setting alone is not enough: there must also be somewhere to print, either a
                // relay to the counter printer or a saved printer. With the setting on but neither
                // of these, the answer is false and no automatic print is asked for.
                return PrintAfterSaveSettings(StowboxDatabase::settingsBox()).enabled() &&
                       (PrintRelayApi().sendsToCounterPrinter() || sl().get<PrintingServices>().printer().hasSavedPrinter());
            },
        .autoWhatsApp = [] { return WhatsAppBillSettings(StowboxDatabase::settingsBox()).enabled(); },
        .reloadAfterSale =
            [&holders] {
                // A sale changes stock, so products and movements are both loaded again;
                // refreshing one alone could leave the two lists disagreeing.
                holders.productBloc().add(LoadProducts{false});
                holders.inventoryBloc().add(LoadInventoryMovements{false});
            },
        .saveToItems = [&holders](const Product& product) { holders.productBloc().add(AddProduct{product}); },
        .showTakeawayPreview = [&router](const Bill& bill, bool autoPrint, bool autoWhatsApp) {
            goCompletedBillPreview(router.router(), bill, autoPrint, autoWhatsApp);
        },
        .showDineInPreview = [&router](const Bill& bill, bool autoPrint, bool autoWhatsApp) {
            pushCompletedDineInPreview(router.router(), bill, autoPrint, autoWhatsApp);
        },
        .returnToTables = [&router] { popToParentPath(router.router()); },
        .navigation = s.navigation,
    });
}

// The counter's counterpart to checkoutSwitches, also read anew on each call. The recipes go in as
// a pointer to the located service, which therefore has to outlive every copy of the result.
CounterSwitches counterSwitches(BusinessProfileSettings& profile) {
    const PosStockPolicy policy(StowboxDatabase::settingsBox(), profile);
    const BusinessFlags flags = profile.flags();
    return {.stock = {.tracksStock = policy.tracksStock(),
                      .allowOversell = policy.allowOversell(),
                      .showStockOnBill = flags.showStockOnBill,
                      .recipes = &sl().get<RecipeSales>()},
            .hideOutOfStock = flags.hideOutOfStock,
            .clothing = profile.type() == BusinessType::clothing};
}

// Serves both the counter and the favourites page. Each call makes a new StockTrust and new
// callbacks, while the product, inventory and shop blocs come from the same root holders, so the
// two pages work on the same loaded data.
CounterServices counterServices(const BillingRouteServices& s) {
    RootStateHolders& holders = s.holders;
    BusinessProfileSettings& profile = s.businessProfile;
    const auto trust = std::make_shared<StockTrust>(StowboxDatabase::settingsBox(), StowboxDatabase::productBox(),
                                                    s.syncMeta, s.clock);
    // Looked up once, when the page is built, and then captured by reference; the setting that
    // allows sending is read later, at each send.
    WhatsAppBillSender& whatsApp = sl().get<WhatsAppBillSender>();
    return {
        .billing = sl().get<BillingBloc>(),
        .products = holders.productBloc(),
        .inventory = holders.inventoryBloc(),
        .shop = holders.shopBloc(),
        .addFlow = sl().get<CounterAddFlow>(),
        .held = sl().get<HeldCartStore>(),
        .lots = sl().get<StockLotStore>(),
        .timers = QtTimerSource::instance(),
        .vibrator = DesktopVibrator::instance(),
        .camera = QtBarcodeCamera::factory(),
        .pullPhase = s.pullPhase,
        .switches = [&profile] { return counterSwitches(profile); },
        .lineEditorSwitches = [&profile] { return checkoutSwitches(profile); },
        .confirmLastUnitSale = [trust](QWidget* context,
                                       QList<CartItem> cart) { return askLastUnit(trust, context, std::move(cart)); },
        .autoSendOnWhatsApp =
            [&whatsApp](QWidget* context, Bill bill, Shop shop) {
                // The switch is handed over as an argument and not tested here, so the decision
                // not to send belongs to the called function.
                autoSendSavedBillOnWhatsApp(context, whatsApp,
                                            WhatsAppBillSettings(StowboxDatabase::settingsBox()).enabled(),
                                            std::move(bill), std::move(shop));
            },
        .menuPhotoHint =
            [navigation = s.navigation](bool banner, QWidget* parent) -> QWidget* {
                // The navigation is copied into the outer callback and again into the hint's own,
                // so the hint can navigate without reaching back to the services it was built
                // from.
                return new AiOneSnapHint({.settings = StowboxDatabase::settingsBox(),
                                          .openMenuScan =
                                              [navigation] {
                                                  // Navigation may come without a push function; a tap
                                                  // on the hint then does nothing.
                                                  if (navigation.push)
                                                      navigation.push(QStringLiteral("/products/menu-scan"), {}, {});
                                              }},
                                         banner, parent);
            },
        .desktopTerminal = desktopPosTerminalFactory(
            {.holders = holders,
             .businessProfile = profile,
             .fullscreen = s.fullscreen,
             .syncMeta = s.syncMeta,
             .navigation = s.navigation}),
        .navigation = s.navigation,
        .syncingChip = [&meta = s.syncMeta](QWidget* parent) -> QWidget* {
            // The capture binds to the SyncMeta object itself, not to `s`, so it stays valid after
            // counterServices returns.
            return makeAppSyncStatusChip(meta, {.syncingOnly = true}, parent);
        },
        .unprintedReceipts = [&holders](QWidget* parent) -> QWidget* {
            return new UnprintedReceiptsStrip(
                {.pending = sl().get<PendingReceipts>(),
                 .sale = sl().get<BillingBloc>(),
                 .storedBill = [](const QString& id) -> std::optional<Bill> {
                     // The reason for a failure is dropped: a bill that does not exist and one
                     // that could not be read both reach the strip as none.
                     const std::expected<Bill, Failure> stored = sl().get<OrderRepository>().getBillById(id);
                     return stored ? std::optional<Bill>(*stored) : std::nullopt;
                 },
                 .loadedShop = [&holders]() -> std::optional<Shop> {
                     // Only the loaded state carries a shop. In any other state of the bloc the
                     // strip gets none, and it asks again through this callback instead of keeping
                     // an early answer.
                     if (const auto* loaded = std::get_if<ShopLoaded>(&holders.shopBloc().state())) return loaded->shop;
                     return std::nullopt;
                 }},
                parent);
        },
    };
}

// Stock tracking and the right to bill are callbacks, read when the page asks. mayBill puts the
// question the positive way round, where the checkout is given waiterMayNotBill. The picker
// arrives as the ProductModifierSheet interface, so the page does not depend on the overlay that
// shows it.
QWidget* tableOrderPage(const BillingRouteServices& s) {
    RootStateHolders& holders = s.holders;
    BusinessProfileSettings& profile = s.businessProfile;
    return new FastTableOrderPage({
        .billing = sl().get<BillingBloc>(),
        .restaurant = holders.restaurantBloc(),
        .products = holders.productBloc(),
        .shop = holders.shopBloc(),
        .bridge = sl().get<TableOrderBridge>(),
        .kot = sl().get<KotOperations>(),
        .managerPin = sl().get<ManagerPinGate>(),
        .ticker = QtRunTicker::instance(),
        .modifierSheet = sl().get<ProductModifierSheet>(),
        .recent = RecentOrdersStore(StowboxDatabase::settingsBox()),
        .tracksStock = [&profile] { return PosStockPolicy(StowboxDatabase::settingsBox(), profile).tracksStock(); },
        .recipes = sl().get<RecipeSales>(),
        .mayBill = [] { return WaiterBilling::waiterCanBill(StowboxDatabase::settingsBox(), PermissionService::instance().role()); },
        .itemClick = [] { PosSoundService::instance().playItemClick(); },
        .navigation = s.navigation,
    });
}

}  // namespace

// The services come by value and every build callback keeps a copy, since the callbacks run long
// after this call. The copies still refer to the same app objects, which must therefore outlive
// the routes.
std::vector<RouteDefinition> billingRoutes(BillingRouteServices services) {
    return {
        {
            .path = QStringLiteral("/billing"),
            .build = [services](const RouteState& state) -> QWidget* {
                // An edit is the counter's that was opened for it. Left by the side navigation,
                // Home or the back arrow, the next "New bill" is a new bill, not the old one
                // with the next customer's items added to it.
                BillingBloc& sale = sl().get<BillingBloc>();
                const std::optional<QString> editing = sale.editingBillId();
                // The edit survives only when the address names the same bill. While "b1" is being
                // edited, "?edit=b1" keeps the cart, but no parameter or "?edit=b2" clears it.
                // With no edit open nothing is cleared, so an ordinary cart is still there on
                // return. This runs before the page is made, so the counter starts from the
                // cleared sale.
                if (editing && state.queryParameter(QStringLiteral("edit")) != *editing) sale.add(ClearCartEvent{});
                auto* counter = new HomePage(counterServices(services));
                // The pointer form of any_cast gives null for an empty or different extra instead
                // of throwing, so opening the counter without a scan is the ordinary case.
                if (const auto* scan = std::any_cast<CounterScan>(&state.extra)) counter->addOnceShown(scan->code);
                return counter;
            },
            .children = {},
        },
        {
            .path = QStringLiteral("/billing/checkout"),
            .build = [services](const RouteState&) -> QWidget* { return checkoutPage(services); },
            .children = {},
        },
        {
            .path = QStringLiteral("/billing/table-order"),
            .build = [services](const RouteState&) -> QWidget* { return tableOrderPage(services); },
            .children = {},
        },
        {
            .path = QStringLiteral("/billing/favourites"),
            .build = [services](const RouteState&) -> QWidget* {
                // Takes the same set of services as the counter, so adding from here follows the
                // same switches and the same sale.
                return new FavouriteItemsPage(counterServices(services));
            },
            .children = {},
        },
        {
            .path = QStringLiteral("/scanner"),
            .build = [services](const RouteState& state) -> QWidget* {
                // Bound to the slot itself, so the finish callback does not depend on the route's
                // copy of the services. It pops the page with the code as a QString, or with an
                // empty std::any when there was none; whoever opened the scanner must check for a
                // value before casting.
                AppRouterSlot& router = services.router;
                return new ScannerPage(
                    {.camera = QtBarcodeCamera::factory(),
                     .vibrator = DesktopVibrator::instance(),
                     .finish = [&router](std::optional<QString> code) { router.pop(code ? std::any(*code) : std::any()); }},
                    ScannerPage::billModeFor(state.extra));
            },
            .children = {},
        },
    };
}

}  // namespace morvane
