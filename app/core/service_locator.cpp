/*
 * Wires the app's repositories, blocs and services together by registering a factory for each type
 * with the locator. Most factories build a lazily made shared object; the blocs of the floor, the
 * orders and the shop are registered as plain factories. A factory looks up what it needs when it
 * runs, so the order of registration does not bind the order of construction. Settings, sign-in
 * and rights are mostly passed on as callbacks, which ask again at each call instead of fixing the
 * answer when the object is made. The lambdas hold the locator and the services by reference, so
 * both must outlive them.
 */
#include "core/service_locator.h"

#include <QDir>
#include <QStandardPaths>

#include "core/app_services.h"
#include "core/auth/auth_session.h"
#include "core/backup/local_backup_service.h"
#include "core/buying_services.h"
#include "core/auth/device_identity.h"
#include "core/auth/permission_service.h"
#include "core/billing/pos_shortcut_keys.h"
#include "core/data/stowbox_database.h"
#include "core/data/stock_posting_reads.h"
#include "core/media/platform/desktop_file_export.h"
#include "core/printer/outbox/pending_receipts.h"
#include "core/printer/printing_services.h"
#include "core/printer/share/receipt_share_helper.h"
#include "core/push/notification_inbox.h"
#include "core/sync/sync_requests.h"
#include "core/utils/timer_source.h"
#include "core/whatsapp/whatsapp_bill_sender.h"
#include "features/billing/data/held_cart_store.h"
#include "features/billing/data/sale_boxes.h"
#include "features/billing/domain/fast_entry_keys.h"
#include "features/billing/data/print_service_sale_printer.h"
#include "features/billing/domain/billing_right.h"
#include "features/billing/domain/pos_stock_policy.h"
#include "features/billing/domain/sale_credit.h"
#include "features/billing/presentation/add_flow/counter_add_flow.h"
#include "features/billing/presentation/add_flow/product_modifier_overlay.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/customer/data/customer_model.h"
#include "features/customer/data/customer_repository_impl.h"
#include "features/inventory/data/inventory_repository_impl.h"
#include "features/kitchen/data/kds_display.h"
#include "features/kitchen/data/kds_server.h"
#include "features/kitchen/data/kds_status_store.h"
#include "features/kitchen/domain/kds_hub.h"
#include "features/inventory/data/stock_boxes.h"
#include "features/inventory/data/stock_lot_store.h"
#include "features/expense/data/expense_repository_impl.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/order/data/order_repository_impl.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/product/data/product_repository_impl.h"
#include "features/recipe/data/recipe_sales.h"
#include "features/recipe/data/recipe_settings.h"
#include "features/recipe/data/wastage_movements.h"
#include "features/restaurant/data/restaurant_audit_log.h"
#include "features/restaurant/data/restaurant_security.h"
#include "features/restaurant/data/token_dispenser.h"
#include "features/restaurant/data/token_settings_store.h"
#include "features/restaurant/data/waiter_billing.h"
#include "features/restaurant/presentation/bloc/kot_operations.h"
#include "features/restaurant/presentation/bloc/kot_printing.h"
#include "features/restaurant/presentation/bloc/program_kot_services.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "features/restaurant/presentation/bloc/stored_bill_settling.h"
#include "features/restaurant/presentation/bloc/table_order_bridge.h"
#include "features/restaurant/presentation/manager_pin_gate.h"
#include "features/qr_orders/data/program_qr_order_watcher.h"
#include "features/qr_orders/data/qr_order_customers.h"
#include "features/qr_orders/data/qr_order_tickets.h"
#include "features/restaurant/data/kot_print_router.h"
#include "features/qr_orders/presentation/program_qr_order_billing.h"
#include "features/restaurant/domain/qr_table_seating.h"
#include "features/product/domain/usecases/add_product_use_case.h"
#include "features/product/domain/usecases/delete_product_use_case.h"
#include "features/product/domain/usecases/get_product_by_barcode_use_case.h"
#include "features/product/domain/usecases/get_products_use_case.h"
#include "features/product/domain/usecases/update_product_use_case.h"
#include "features/settings/presentation/printer_pages_shared.h"
#include "features/shop/data/shop_repository_impl.h"
#include "features/shop/presentation/bloc/shop_bloc.h"

namespace morvane {

namespace {

// Binds a product use case to the shared ProductRepository. It fits a class that can be built from
// the repository alone; one with a second dependency needs a registration of its own.
template <class UseCase>
void registerProductUseCase(ServiceLocator& locator) {
    locator.registerLazySingleton<UseCase>(
        [&locator] { return std::make_unique<UseCase>(locator.get<ProductRepository>()); });
}

// Makes a new policy at each call over the settings box and the business profile. The callbacks
// below go through here instead of keeping a policy, so an object made at start does not hold on
// to an early answer.
PosStockPolicy stockPolicy(AppServices& services) {
    return PosStockPolicy(StowboxDatabase::settingsBox(), services.businessProfile);
}

// The recipe side of every sale, over the sync engine's recipe store.
void registerRecipes(ServiceLocator& locator, AppServices& services) {
    locator.registerLazySingleton<RecipeSettings>(
        [] { return std::make_unique<RecipeSettings>(StowboxDatabase::settingsBox()); });
    // Shared on purpose: the stock writer and the sale engine both look up this one object, so
    // recipe look-ups and postings go through the same instance.
    locator.registerLazySingleton<RecipeSales>([&locator, &services] {
        return std::make_unique<RecipeSales>(services.syncStores.recipes, locator.get<RecipeSettings>(),
                                             services.clock);
    });
    // Looked up by the sale engine only inside its untilSaleReadsStand callback, so making the
    // engine does not itself make this object.
    locator.registerLazySingleton<StockPostingReads>(
        [&services] { return std::make_unique<StockPostingReads>(services.syncStores.recipes); });
    locator.registerLazySingleton<WastageMovements>(
        [] { return std::make_unique<WastageMovements>(StowboxDatabase::stockMovementBox()); });
}

// The one stock writer, with the recipe look-up and poster.
void registerStock(ServiceLocator& locator, AppServices& services) {
    // Stored under the interface but built as the concrete class. Look-ups name
    // InventoryRepository, and the cast in renameBillStock below depends on this pairing.
    locator.registerLazySingleton<InventoryRepository, InventoryRepositoryImpl>([&locator, &services] {
        // The factory looks up RecipeSales twice and gets the same shared object for both roles,
        // the look-up and the poster. The stock policy stays a callback, so turning stock tracking
        // on or off needs no new repository.
        return std::make_unique<InventoryRepositoryImpl>(
            StockBoxes::ofDatabase(),
            InventoryRepositoryImpl::Services{.syncMeta = services.syncMeta,
                                              .clock = services.clock,
                                              .activityLog = services.activityLog,
                                              .tracksStock = [&services] { return stockPolicy(services).tracksStock(); },
                                              .addNotice =
                                                  [](const InboxNotice& notice) {
                                                      // Here the id goes before the route. The other
                                                      // notices sent from this code have no id and pass an
                                                      // empty string in that place, so the route must stay
                                                      // the fourth argument.
                                                      NotificationInbox::instance().addPush(notice.title, notice.body,
                                                                                            notice.id, notice.route);
                                                  },
                                              .scheduleSync = scheduleSync,
                                              .recipes = locator.get<RecipeSales>(),
                                              .recipePoster = locator.get<RecipeSales>()});
    });
    // This is assigned at once, not when a factory runs, so the sync stores can rename a bill's
    // stock as soon as registration is done. The repository itself is looked up only when a rename
    // arrives.
    services.syncStores.renameBillStock = [&locator](const QString& billId, const QString& from, const QString& to) {
        // The call goes to the concrete class, and static_cast checks nothing at run time.
        // Registering another implementation under InventoryRepository would still compile here
        // and be undefined behaviour, so change both together.
        static_cast<InventoryRepositoryImpl&>(locator.get<InventoryRepository>()).renameBill(billId, from, to);
    };
    locator.registerLazySingleton<StockLotStore>(
        [&services] { return std::make_unique<StockLotStore>(StowboxDatabase::stockLotBox(), services.clock); });
}

// The shop record as a plain value, for the callbacks that print its details. Without a stored
// shop it is empty and the caller picks the fallback: the QR tickets use a default Shop and so its
// default name.
std::optional<Shop> storedShop() {
    const std::shared_ptr<ShopModel> stored = StowboxDatabase::shopBox().get(stowbox::Key(ShopRepositoryImpl::kShopKey));
    if (!stored) return std::nullopt;
    // Copies only the Shop part of the stored model into the optional. The caller gets a value of
    // its own, and changing it leaves the record in the box as it was.
    return static_cast<const Shop&>(*stored);
}

// Looks a product up by id straight in the box, without the product repository. The table bridge
// and the sale engine take this function as it is, and the QR tickets use it to find a category.
std::optional<Product> storedProduct(const QString& id) {
    const std::shared_ptr<ProductModel> stored = StowboxDatabase::productBox().get(recordKey(id));
    // An unknown id gives an empty optional, not a default product, so callers can tell a missing
    // product from one with blank fields.
    if (!stored) return std::nullopt;
    return stored->toEntity();
}

// The floor's store is the sync engine's; its state holder is a root holder, made on first read.
void registerRestaurant(ServiceLocator& locator, AppServices& services) {
    locator.registerLazySingleton<TokenSettingsStore>([&services] {
        return std::make_unique<TokenSettingsStore>(StowboxDatabase::settingsBox(), services.businessProfile,
                                                    services.clock);
    });
    // The one source of token numbers: the kitchen operations and the table bridge both draw from
    // it, so they do not count separately. The session token and the device id are asked for at
    // each call, and being signed out gives an empty session token.
    locator.registerLazySingleton<TokenDispenser>([&locator, &services] {
        return std::make_unique<TokenDispenser>(TokenDispenser::Services{
            .store = locator.get<TokenSettingsStore>(),
            .clock = services.clock,
            .sessionToken = [] { return AuthSession::instance().token().value_or(QString()); },
            .deviceId = [] { return DeviceIdentity(StowboxDatabase::settingsBox()).deviceId(); }});
    });
    locator.registerLazySingleton<RestaurantAuditLog>([&services] {
        return std::make_unique<RestaurantAuditLog>(StowboxDatabase::settingsBox(), services.clock, [] {
            // The name is read when the callback runs, so a change of user after the log was made
            // is seen. With nobody signed in the name is empty.
            const std::optional<AuthUser>& user = AuthSession::instance().user();
            return user ? user->username : QString();
        });
    });
    locator.registerLazySingleton<RestaurantSecurity>(
        [&services] { return std::make_unique<RestaurantSecurity>(StowboxDatabase::settingsBox(), services.clock); });
    // The gate asks for the role through a callback because the user, and with it the role, can
    // change while this shared object lives on.
    locator.registerLazySingleton<ManagerPinGate>([&locator] {
        return std::make_unique<ManagerPinGate>(locator.get<RestaurantSecurity>(),
                                                [] { return PermissionService::instance().role(); });
    });
    // The guests' QR orders, polled from the back office, and the floor's seating of them.
    locator.registerLazySingleton<QrOrderCustomers>([&locator, &services] {
        return std::make_unique<QrOrderCustomers>(locator.get<CustomerRepository>(), services.clock);
    });
    // The kitchen tickets of the guests' orders this counter accepts, on the shop's saved printers.
    locator.registerLazySingleton<QrOrderTickets>([&locator, &services] {
        // Printing comes in as a finished object, while routing, categories and the shop's name
        // are callbacks that read the current records. The settings entry is the function
        // settingsBoxIfOpen itself, not its result, so the box is asked for when the tickets need
        // it.
        return std::make_unique<QrOrderTickets>(QrOrderTickets::Dependencies{
            .printing = locator.get<KotPrinting>(),
            .clock = services.clock,
            .routeJobs = [&locator](const QList<KotTicketLine>& lines) {
                // The router is a temporary built for each call over the printer store of the
                // shared print service, so no routing object is kept between tickets.
                return KotPrintRouter(locator.get<PrintingServices>().printer().store()).buildJobs(lines);
            },
            .categoryOf = [](const QString& productId) {
                const std::optional<Product> product = storedProduct(productId);
                // A product that is not stored, such as one deleted after the guest ordered, gets
                // an empty category, so its ticket line can still be passed on for routing.
                return product ? product->category : QString();
            },
            .settings = StowboxDatabase::settingsBoxIfOpen,
            .shopName = [] { return storedShop().value_or(Shop{}).name; },
            .tellUnprinted = [](const QString& title, const QString& body) {
                NotificationInbox::instance().addPush(title, body, QString(), QStringLiteral("/settings/qr-orders"));
            }});
    });
    // Looking up the watcher also makes the customers and tickets objects, and through them the
    // customer repository and the print service. Their registrations may stand in other functions,
    // but must be done before this first look-up.
    locator.registerLazySingleton<QrOrderWatcher>([&locator, &services] {
        return makeProgramQrOrderWatcher(services.activityLog, locator.get<QrOrderCustomers>(),
                                         locator.get<QrOrderTickets>());
    });
    // The planner gets a way to ask for the orders, not a copy of them. Each call reads the
    // watcher's orders as they are then, and the watcher is looked up only at that point.
    locator.registerLazySingleton<QrTablePlanner, QrOrderSeating>([&locator] {
        return std::make_unique<QrOrderSeating>([&locator] { return locator.get<QrOrderWatcher>().orders(); });
    });
    // Registered as a factory, unlike its neighbours. The tables live in the sync engine's store
    // and not in the bloc, and the planner is passed as a pointer to the locator's own object,
    // which must outlive the bloc.
    locator.registerFactory<RestaurantBloc>([&locator, &services] {
        return std::make_unique<RestaurantBloc>(RestaurantBloc::Services{
            .store = services.syncStores.restaurant,
            .audit = locator.get<RestaurantAuditLog>(),
            .clock = services.clock,
            .qrPlanner = &locator.get<QrTablePlanner>(),
            .kot = programKotServices(locator.get<PrintingServices>().printer(), QrOrderApi(), services.activityLog)});
    });
    // The kitchen's own statuses of QR orders and token bills, and the board the kitchen screens show.
    locator.registerLazySingleton<KdsStatusStore>(
        [&services] { return std::make_unique<KdsStatusStore>(StowboxDatabase::settingsBox(), services.clock); });
    locator.registerLazySingleton<KdsHub>([] { return std::make_unique<KdsHub>(); });
    // Bound once it is first needed, and serving until the program ends.
    locator.registerLazySingleton<KdsServer>([&locator] { return std::make_unique<KdsServer>(locator.get<KdsHub>()); });
    // The display window on a second screen, asked for from the kitchen page and reopened at start.
    locator.registerLazySingleton<KdsDisplay>([&locator, &services] {
        // Looking up the display also makes the server, since the window needs its port. The
        // lambda captures the server that this local reference names, not the reference itself, so
        // it stays valid after the factory returns, for as long as the locator keeps the server.
        KdsServer& server = locator.get<KdsServer>();
        return std::make_unique<KdsDisplay>(services.window, [&server] { return int(server.port()); });
    });
    // Kitchen tickets use the same printer service as the sale printer, since both are taken from
    // the one PrintingServices object.
    locator.registerLazySingleton<KotPrinting, PrinterServiceKotPrinting>(
        [&locator] { return std::make_unique<PrinterServiceKotPrinting>(locator.get<PrintingServices>().printer()); });
    // The factory itself looks up only KotPrinting. The table bridge, the token settings and the
    // dispenser are reached inside callbacks, which keeps this object from pulling them in while
    // it is being made.
    locator.registerLazySingleton<KotOperations>([&locator] {
        return std::make_unique<KotOperations>(KotOperations::Dependencies{
            .timers = QtTimerSource::instance(),
            .printing = locator.get<KotPrinting>(),
            .flushPendingSave = [&locator] { return locator.get<TableOrderBridge>().flushPendingSave(); },
            .tokenOptions = [&locator]() -> std::optional<TokenNumberOptions> {
                const TokenSettingsStore& tokens = locator.get<TokenSettingsStore>();
                // With tokens switched off there are no options at all, which differs from options
                // with default values. Reading the options draws no number; that is left to
                // nextToken.
                if (!tokens.enabled()) return std::nullopt;
                return tokens.current();
            },
            .nextToken = [&locator] { return locator.get<TokenDispenser>().next(); },
            .storedShop = storedShop});
    });
}

// The one sale engine, for as long as the app runs, the parked sales beside it, and the bridge
// that keeps it in step with the table whose order it holds.
SaleBoxes saleBoxesOfDatabase() {
    // The set of boxes a sale touches, named in one place. The sale engine uses it both to flush
    // and to keep the write order until the flush, so a box added here is covered by both, and one
    // left out is covered by neither.
    return {.bills = StowboxDatabase::billBox(),
            .billStamps = StowboxDatabase::billStampsBox(),
            .stock = StockBoxes::ofDatabase(),
            .recipes = {StowboxDatabase::recipeBox(), StowboxDatabase::recipeIndexBox()},
            .activityLog = StowboxDatabase::activityLogBox()};
}

void registerSale(ServiceLocator& locator, AppServices& services) {
    // Whether tokens are on and the next number are separate callbacks, so the bridge can ask
    // about the first without using up a number. The numbers come from the same dispenser the
    // kitchen operations use.
    locator.registerLazySingleton<TableOrderBridge>([&locator] {
        return std::make_unique<TableOrderBridge>(TableOrderBridge::Services{
            .timers = QtTimerSource::instance(),
            .storedProduct = storedProduct,
            .tokensEnabled = [&locator] { return locator.get<TokenSettingsStore>().enabled(); },
            .allocateToken = [&locator] { return locator.get<TokenDispenser>().next(); }});
    });
    locator.registerLazySingleton<SalePrinter, PrintServiceSalePrinter>([&locator] {
        // Printer and thermal queue are taken from the same PrintingServices, so direct and queued
        // prints share one service. The separate slip switch is read at each call and follows a
        // change in the settings.
        PrintingServices& printing = locator.get<PrintingServices>();
        return std::make_unique<PrintServiceSalePrinter>(
            PrintServiceSalePrinter::Services{.printer = printing.printer(),
                                              .thermalQueue = printing.thermalQueue(),
                                              .printsTokenSlipSeparately =
                                                  [&locator] { return locator.get<TokenSettingsStore>().printSeparateSlip(); }});
    });
    // The watch that tells the server when a guest's QR order or visit billed here is done.
    locator.registerLazySingleton<ProgramQrOrderBilling>([&locator] {
        // No registration here asks for this object, so it can begin its work only after a caller
        // looks it up. That look-up also makes the sale engine and the order watcher if they are
        // not there yet.
        return std::make_unique<ProgramQrOrderBilling>(locator.get<BillingBloc>(), locator.get<QrOrderWatcher>());
    });
    locator.registerLazySingleton<PendingReceipts>([] {
        return std::make_unique<PendingReceipts>(StowboxDatabase::settingsBox(), StowboxDatabase::billBox());
    });
    // The one sale engine, shared by the counter's add flow and the QR order watch. Dependencies
    // given by reference are made along with it, while the customer repository and the stock
    // posting reads are looked up only when their callbacks run.
    locator.registerLazySingleton<BillingBloc>([&locator, &services] {
        // The engine needs the checkout journal, which is reached through the concrete class. The
        // cast holds only as long as registerOrders binds OrderRepository to OrderRepositoryImpl.
        // This look-up also finishes the journal's table settling hook before the engine gets the
        // journal.
        auto& orders = static_cast<OrderRepositoryImpl&>(locator.get<OrderRepository>());
        return std::make_unique<BillingBloc>(BillingBloc::Services{
            .barcodeLookup = locator.get<GetProductByBarcodeUseCase>(),
            .inventory = locator.get<InventoryRepository>(),
            .orders = orders,
            .journal = orders.checkoutJournal(),
            .printer = locator.get<SalePrinter>(),
            .tables = locator.get<TableOrderBridge>(),
            .recipes = locator.get<RecipeSales>(),
            .lots = locator.get<StockLotStore>(),
            .clock = services.clock,
            .storedProduct = storedProduct,
            .storedShop = storedShop,
            .tracksStock = [&services] { return stockPolicy(services).tracksStock(); },
            .allowOversell = [&services] { return stockPolicy(services).allowOversell(); },
            .switches =
                [&services] {
                    // Pricing, tax and batch switches are read together in one call, so a caller
                    // that keeps the result works with one set of values, even if the profile
                    // changes before the sale is finished.
                    return SaleSwitches{.pricing = BillPricing::current(services.businessProfile),
                                        .tax = {.gstOnBills = services.businessProfile.gstOnBills(),
                                                .businessType = services.businessProfile.type()},
                                        .batches = services.businessProfile.flags().batches};
                },
            .creditLimitError =
                [&locator, &orders](const QString& mobile, double due, const QString& editedBillId) {
                    // Orders are captured as a reference to the repository the locator keeps, so
                    // the lambda may outlive the factory call. The customers are looked up at each
                    // check, and the id of an edited bill is passed through for the check to take
                    // into account.
                    return checkoutCreditLimitError(locator.get<CustomerRepository>(), orders, mobile, due,
                                                    editedBillId);
                },
            .billingRefusal =
                [](bool tableSession) {
                    // Right, message, role and waiter switch are gathered afresh at each check, so
                    // a new sign-in or a changed setting counts from the next one. The
                    // billingRefusal called below is the free function from the billing domain,
                    // not the field being filled.
                    const PermissionService& permissions = PermissionService::instance();
                    return billingRefusal(
                        {.canBill = permissions.can(AppPermission::billing),
                         .deniedMessage = permissions.deniedMessage(AppPermission::billing),
                         .role = permissions.role(),
                         .waitersMayBill = WaiterBilling::enabled(StowboxDatabase::settingsBox())},
                        tableSession);
                },
            .flushSaleBoxes = [] { saleBoxesOfDatabase().flush(); },
            .saleKeepsWriteOrder = [] { return saleBoxesOfDatabase().keepWriteOrderUntilFlushed(); },
            .newBillId = {},
            .untilSaleReadsStand = [&locator] { return locator.get<StockPostingReads>().untilTheyStand(); },
            .pendingReceipts = &locator.get<PendingReceipts>()});
    });
    locator.registerLazySingleton<HeldCartStore>(
        [&services] { return std::make_unique<HeldCartStore>(StowboxDatabase::settingsBox(), services.clock); });
    // One sender for every screen, so a bill that one screen claimed for its automatic send in the
    // last 20 seconds is not sent again by another.
    locator.registerLazySingleton<WhatsAppBillSender>([&services] {
        // The session token is passed on as an optional, so being signed out stays distinct from
        // an empty token. The image folder, by contrast, is worked out once from the database
        // folder, which must therefore be set before the first look-up.
        return std::make_unique<WhatsAppBillSender>(
            WhatsAppBillSender::Dependencies{.http = HttpClient(),
                                             .token = [] { return AuthSession::instance().token(); },
                                             .profile = services.businessProfile,
                                             .clock = services.clock,
                                             .imageFolder = ReceiptShareHelper::temporaryFolderIn(StowboxDatabase::folder())});
    });
    locator.registerLazySingleton<FastEntryKeys>([&services] {
        // The business type's storage name is asked for through a callback, so these keys follow a
        // change of business type without being made again.
        return std::make_unique<FastEntryKeys>(StowboxDatabase::settingsBox(),
                                               [&services] { return storageName(services.businessProfile.type()); });
    });
    locator.registerLazySingleton<ProductModifierSheet, OverlayModifierSheet>(
        [] { return std::make_unique<OverlayModifierSheet>(); });
    // Adds products through the shared sale engine, so screens that look this up work on the same
    // cart. If the catalogue cannot be read, the flow gets an empty product list and not an error.
    locator.registerLazySingleton<CounterAddFlow>([&locator, &services] {
        return std::make_unique<CounterAddFlow>(CounterAddFlow::Services{
            .billing = locator.get<BillingBloc>(),
            .modifierSheet = locator.get<ProductModifierSheet>(),
            .catalogue = [&locator] { return locator.get<GetProductsUseCase>().call().value_or(std::vector<Product>()); },
            .businessType = [&services] { return services.businessProfile.type(); },
            .blockOversell =
                [&services] {
                    const PosStockPolicy policy = stockPolicy(services);
                    // Overselling is blocked only when both answers call for it. Stock tracked and
                    // overselling off gives true; stock tracked and overselling allowed gives
                    // false; untracked stock gives false whatever the second setting says. One
                    // policy object answers both questions.
                    return policy.tracksStock() && !policy.allowOversell();
                },
            .modifiersOn = [&services] { return services.businessProfile.flags().modifiers; }});
    });
}

// The bill store moves stock through the one stock writer, which the locator must hold too.
void registerOrders(ServiceLocator& locator, AppServices& services) {
    // Making the bill store also makes the stock writer, and through it the recipe objects. The
    // stock writer's factory does not look up the bill store in return, and adding that would
    // close a circle.
    locator.registerLazySingleton<OrderRepository, OrderRepositoryImpl>([&locator, &services] {
        auto orders = std::make_unique<OrderRepositoryImpl>(
            OrderBoxes::ofDatabase(),
            OrderRepositoryImpl::Services{
                .syncMeta = services.syncMeta,
                .clock = services.clock,
                .activityLog = services.activityLog,
                .inventory = locator.get<InventoryRepository>(),
                .scheduleOrderSync = scheduleOrderSync,
                .tracksStock = [&services] { return stockPolicy(services).tracksStock(); },
                .allowOversell = [&services] { return stockPolicy(services).allowOversell(); },
                .salePricing = [&services] { return SalePricing::current(services.businessProfile); },
                .deviceId = [] { return DeviceIdentity(StowboxDatabase::settingsBox()).deviceId(); },
                .sessionToken = [] { return AuthSession::instance().token().value_or(QString()); },
                .customerMobilesNamed = [](const QString& text) {
                    QStringList mobiles;
                    // Goes through the whole customer box for each search and matches any part of
                    // the name, ignoring case: "mar" finds both "Market Cafe" and "Samara". Empty
                    // text matches every customer. Null entries are skipped, and mobiles that
                    // occur twice are kept twice.
                    for (const std::shared_ptr<CustomerModel>& model : StowboxDatabase::customerBox().values())
                        if (model && model->name.contains(text, Qt::CaseInsensitive)) mobiles.append(model->mobile);
                    return mobiles;
                }});
        // The hook is set before the repository leaves the factory, so no caller can use the
        // journal without it. It closes the table's session directly in the sync engine's store
        // and needs no RestaurantBloc for that.
        orders->checkoutJournal().settleTablesWith([&services](const Bill& bill) {
            return closeSessionOfStoredBill(services.syncStores.restaurant, services.clock, bill);
        });
        return orders;
    });
    // Registered as a factory over the shared repository, so the bills live in the repository and
    // do not depend on one bloc.
    locator.registerFactory<OrderBloc>(
        [&locator, &services] { return std::make_unique<OrderBloc>(locator.get<OrderRepository>(), services.clock); });
}

// What the checkout reaches besides the sale engine: the shop's customers, whose dues the bill
// store keeps, and the counter's remappable keys.
void registerCheckout(ServiceLocator& locator, AppServices& services) {
    // Registered after the sale engine and the bill store that use it, which works because they
    // look it up only when running. Five boxes go in, the bills among them.
    locator.registerLazySingleton<CustomerRepository, CustomerRepositoryImpl>([&services] {
        return std::make_unique<CustomerRepositoryImpl>(
            CustomerRepositoryImpl::Boxes{StowboxDatabase::customerBox(), StowboxDatabase::customerPaymentBox(),
                                          StowboxDatabase::billBox(), StowboxDatabase::settingsBox(),
                                          StowboxDatabase::syncQueueBox()},
            CustomerRepositoryImpl::Services{.syncMeta = services.syncMeta,
                                             .clock = services.clock,
                                             .activityLog = services.activityLog,
                                             .scheduleSync = scheduleSync,
                                             .tellUndone =
                                                 [](const QString& title, const QString& text) {
                                                     // A notice about an undone change has no id of its
                                                     // own and leads to the customers page.
                                                     NotificationInbox::instance().addPush(
                                                         title, text, QString(), QStringLiteral("/customers"));
                                                 }});
    });
    locator.registerLazySingleton<PosShortcutKeys>(
        [] { return std::make_unique<PosShortcutKeys>(StowboxDatabase::settingsBox()); });
}

}  // namespace

// The locator is made at the first call, which C++ guards against threads racing, and is the same
// object afterwards. It starts out empty: look-ups need initServiceLocator to have filled it. As a
// static it is destroyed only after main returns, so what its objects still use in their
// destructors must last that long.
ServiceLocator& sl() {
    static ServiceLocator locator;
    return locator;
}

// Call this once per locator, before the first look-up. Both arguments are captured by reference
// in nearly every factory and must stay alive as long as the locator is used. The factories reach
// the database boxes when they run, so the database has to be open by the first look-up that needs
// one.
void initServiceLocator(ServiceLocator& locator, AppServices& services) {
    // The repository it looks up is registered only a few lines further down. That is fine because
    // the factory body runs at look-up, not here.
    locator.registerLazySingleton<GetShopUseCase>(
        [&locator] { return std::make_unique<GetShopUseCase>(locator.get<ShopRepository>()); });
    locator.registerLazySingleton<UpdateShopUseCase>(
        [&locator] { return std::make_unique<UpdateShopUseCase>(locator.get<ShopRepository>()); });
    locator.registerLazySingleton<ShopRepository, ShopRepositoryImpl>([&services] {
        return std::make_unique<ShopRepositoryImpl>(StowboxDatabase::shopBox(), services.syncMeta, scheduleSync);
    });
    locator.registerLazySingleton<ExpenseRepository, ExpenseRepositoryImpl>([&services] {
        return std::make_unique<ExpenseRepositoryImpl>(
            StowboxDatabase::expenseBox(), services.syncMeta, scheduleSync,
            [&services](const QString& action, const QString& module, const QString& summary,
                        const QString& entityId) {
                // The expense repository reports only an entity id, which is wrapped into the
                // details here. The product repository below hands over complete details, so its
                // callback passes them on unchanged.
                services.activityLog.record(action, module, summary, {.entityId = entityId});
            });
    });
    locator.registerLazySingleton<ProductRepository, ProductRepositoryImpl>([&services] {
        return std::make_unique<ProductRepositoryImpl>(
            StowboxDatabase::productBox(), services.syncMeta, scheduleSync,
            [&services](const QString& action, const QString& module, const QString& summary,
                        const ActivityDetails& details) {
                services.activityLog.record(action, module, summary, details);
            });
    });
    registerProductUseCase<GetProductsUseCase>(locator);
    registerProductUseCase<GetProductByBarcodeUseCase>(locator);
    registerProductUseCase<AddProductUseCase>(locator);
    registerProductUseCase<UpdateProductUseCase>(locator);
    registerProductUseCase<DeleteProductUseCase>(locator);
    // Every print of the app goes through its one print service.
    locator.registerLazySingleton<PrintingServices>(
        [&services] { return std::make_unique<PrintingServices>(services.clock, services.businessProfile); });
    locator.registerLazySingleton<PrinterPagesShared>(
        [&locator] { return std::make_unique<PrinterPagesShared>(locator.get<PrintingServices>()); });
    // Registered as a factory, while the two use cases it gets are shared and end up at the same
    // shop repository.
    locator.registerFactory<ShopBloc>([&locator] {
        return std::make_unique<ShopBloc>(locator.get<GetShopUseCase>(), locator.get<UpdateShopUseCase>());
    });
    // These calls can change places, since their factories look things up later. The first effect
    // outside the locator is the rename hook that registerStock sets in the sync stores.
    registerRecipes(locator, services);
    registerStock(locator, services);
    registerOrders(locator, services);
    registerSale(locator, services);
    registerCheckout(locator, services);
    registerBuying(locator, services);
    registerRestaurant(locator, services);
    locator.registerLazySingleton<LocalBackupService>([&services, &locator] {
        // Both folders are fixed when the service is made: a database folder of "/data/pos" gives
        // "/data/pos/backups" as the private one. Later changes to either location are not picked
        // up by this object.
        return std::make_unique<LocalBackupService>(LocalBackupService::Dependencies{
            .meta = services.syncMeta,
            .clock = services.clock,
            .files = DesktopFileExport::instance(),
            .privateFolder = QDir(StowboxDatabase::folder()).filePath(QStringLiteral("backups")),
            .documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            .holdBillNumbers = [&locator](const QStringList& billNos) {
                // Bill numbers are held in the same repository that the sale engine uses, looked
                // up only when the backup service asks. The cast depends on the binding in
                // registerOrders, as the one in registerSale does.
                static_cast<OrderRepositoryImpl&>(locator.get<OrderRepository>()).billNumbers().holdNumbers(billNos);
            }});
    });
}

}  // namespace morvane
