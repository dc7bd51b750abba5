/*
 * Builds the pages behind the bill preview's two paths. Both routes hold the same builder, which
 * on its first call makes the kit of receipt files, order list and bill actions, and then hands
 * the route's state to previewPage. That resolves the state to a bill carried along, a bill to
 * load by id, or neither, and answers with the preview page or the missing page. The page gets its
 * powers as small callbacks, many of which ask the service locator when called and not when the
 * page is built.
 */
#include "features/restaurant/presentation/manager_pin_gate.h"
#include "features/billing/presentation/preview/bill_preview_routes.h"

#include <QStandardPaths>

#include <memory>

#include "config/routes/app_router_slot.h"
#include "config/routes/bill_preview_navigation.h"
#include "core/auth/permission_service.h"
#include "core/business/business_profile_settings.h"
#include "core/data/stock_posting_reads.h"
#include "core/data/stowbox_database.h"
#include "core/media/platform/desktop_file_export.h"
#include "core/printer/outbox/pending_receipts.h"
#include "core/printer/printing_services.h"
#include "core/printer/receipt/receipt_composer.h"
#include "core/printer/relay/print_relay_api.h"
#include "core/printer/share/receipt_share_helper.h"
#include "core/service_locator.h"
#include "core/startup/root_state_holders.h"
#include "core/whatsapp/whatsapp_bill_sender.h"
#include "core/whatsapp/whatsapp_bill_settings.h"
#include "core/utils/timer_source.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/counter/counter_scan.h"
#include "features/billing/presentation/preview/bill_preview_missing_page.h"
#include "features/billing/presentation/preview/bill_preview_page.h"
#include "features/inventory/presentation/bloc/inventory_bloc.h"
#include "features/order/domain/order_repository.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/order/presentation/widgets/bill_actions.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "features/shop/presentation/bloc/shop_bloc.h"

namespace morvane {

namespace {

// What every preview of the process shares: the receipt files, and the bill actions with the order
// list they report to.
struct PreviewKit {
    // The two reload callbacks bind straight to the state holders that s refers to, not to s
    // itself, so they stay valid after s is gone. The locator must already hold the order
    // repository, the pin gate and the billing bloc, since those are fetched here.
    explicit PreviewKit(const BillPreviewRouteServices& s)
        : receipts({.profile = s.businessProfile,
                    .files = DesktopFileExport::instance(),
                    .temporaryFolder = ReceiptShareHelper::temporaryFolderIn(StowboxDatabase::folder()),
                    .documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)}),
          orders(sl().get<OrderRepository>(), s.clock),
          actions({.permissions = PermissionService::instance(),
                   .requireManagerPin = sl().get<ManagerPinGate>().asCallback(),
                   .orders = orders,
                   .reloadProducts = [&holders = s.holders] { holders.productBloc().add(LoadProducts{false}); },
                   .reloadStock = [&holders = s.holders] { holders.inventoryBloc().add(LoadInventoryMovements{false}); },
                   .sale = sl().get<BillingBloc>(),
                   .go = s.navigation.go,
                   .untilVoidReadsStand = [] { return sl().get<StockPostingReads>().untilTheyStand(); }}) {}

    ReceiptShareHelper receipts;
    // Must stay declared above actions: members are built in declaration order, and actions is
    // handed this list in its constructor.
    OrderBloc orders;
    BillActions actions;
};

// A receipt that reached the printer is no longer due, whichever way it came to print.
QCoro::Task<PrintJobResult> printAndStrike(PrinterService& printer, PendingReceipts& pending, Bill bill, Shop shop,
                                           QString copy) {
    // Copied before the bill is moved into the print call, because the id is still needed once the
    // printer has answered. Bill, shop and copy are taken by value so that the suspended coroutine
    // owns them; printer and pending are references and must outlive the wait.
    const QString id = bill.id;
    pending.sending(id);
    const PrintJobResult result = co_await printer.printReceipt(std::move(bill), std::move(shop), copy);
    // Success strikes the receipt and a failed status marks it refused. Any other status calls
    // neither, so the entry stays as sending left it.
    if (result.succeeded())
        pending.strike(id);
    else if (result.status == PrintJobStatus::failed)
        pending.refused(id);
    co_return result;
}

// Returns a new page without a parent, so whoever called the builder has to take ownership.
QWidget* previewPage(const BillPreviewRouteServices& s, PreviewKit& kit, const RouteState& state) {
    const BillPreviewTarget target = resolveBillPreview(state);
    if (std::holds_alternative<MissingBillPreview>(target)) return new BillPreviewMissingPage(std::nullopt, s.navigation);
    BillPreviewPage::Args args;
    // The bill travelled with the navigation, so the store isn't read.
    if (const auto* shown = std::get_if<ShowBillPreview>(&target)) {
        args = {shown->bill, shown->clearCart, shown->autoPrint, shown->autoWhatsApp, shown->returnTo};
    } else {
        // Show and missing are ruled out above, so the target has to be a load; std::get would
        // throw if another alternative were ever added without a branch here.
        const auto& load = std::get<LoadBillPreview>(target);
        // The store answers at once, so the page needs no waiting state of its own.
        const std::expected<Bill, Failure> stored = sl().get<OrderRepository>().getBillById(load.id);
        // A failed read ends on the same missing page as an unresolved route, but passes the
        // store's message along, where the other case passes none.
        if (!stored) return new BillPreviewMissingPage(stored.error().message, s.navigation);
        args = {*stored, load.clearCart, load.autoPrint, load.autoWhatsApp, load.returnTo};
    }
    // Named as plain references so that the callbacks below capture the long-lived objects.
    // Capturing s by reference would tie them to this function's parameter, and they run after it
    // has returned.
    RootStateHolders& holders = s.holders;
    BusinessProfileSettings& profile = s.businessProfile;
    AppRouterSlot& router = s.router;
    // Shop, receipt look and WhatsApp switch are passed as callbacks, so the page sees their value
    // at the moment it asks. The floor, in contrast, is settled now: without the tables or the kot
    // flag it is null, and a flag changed later reaches newly built pages only.
    return new BillPreviewPage(
        {.sale = sl().get<BillingBloc>(),
         .timers = QtTimerSource::instance(),
         .sendsToCounterPrinter = [] { return PrintRelayApi().sendsToCounterPrinter(); },
         .printReceipt = [](Bill bill, Shop shop, QString copy) {
             return printAndStrike(sl().get<PrintingServices>().printer(), sl().get<PendingReceipts>(), std::move(bill),
                                   std::move(shop), std::move(copy));
         },
         .receiptDue = [](const QString& billId) { return sl().get<PendingReceipts>().due(billId); },
         .loadedShop = [&holders]() -> std::optional<Shop> {
             if (const auto* loaded = std::get_if<ShopLoaded>(&holders.shopBloc().state())) return loaded->shop;
             return std::nullopt;
         },
         .whatsApp = sl().get<WhatsAppBillSender>(),
         .whatsAppOn = [] { return WhatsAppBillSettings(StowboxDatabase::settingsBox()).enabled(); },
         .receiptLook = [&profile] {
             return ReceiptPaper::Look{.kiranaLayout = ReceiptComposer::usesKiranaLayout(profile.flags()),
                                       .gstOnBills = profile.gstOnBills()};
         },
         .receipts = kit.receipts,
         .actions = kit.actions,
         .orders = sl().get<OrderRepository>(),
         .orderList = kit.orders,
         .go = s.navigation.go,
         .push = [nav = s.navigation](const QString& location) { nav.push(location, {}, {}); },
         .pop = [nav = s.navigation] { nav.popIfPossible(); },
         .popToTables = [&router] { popToParentPath(router.router()); },
         .openCounter = [nav = s.navigation](const QString& scanned) {
             // The order matters: go to the root first, then push the counter on it. An empty scan
             // pushes an empty std::any, while a scanned "8901" travels as CounterScan{"8901"}.
             nav.go(QStringLiteral("/"));
             nav.push(QStringLiteral("/billing"), scanned.isEmpty() ? std::any() : std::any(CounterScan{scanned}), {});
         },
         .floor = profile.flags().tables || profile.flags().kot ? &holders.restaurantBloc() : nullptr},
        std::move(args));
}

}  // namespace

std::vector<RouteDefinition> billPreviewRoutes(BillPreviewRouteServices services) {
    // The outer pointer is shared by all copies of the builder, so a kit made through one route is
    // found by the other. Capturing a bare unique_ptr would make the lambda impossible to copy.
    auto kit = std::make_shared<std::unique_ptr<PreviewKit>>();
    const auto build = [services, kit](const RouteState& state) -> QWidget* {
        if (!*kit) *kit = std::make_unique<PreviewKit>(services);  // on first use: the locator is filled by then
        return previewPage(services, **kit, state);
    };
    return {{.path = QStringLiteral("/billing/preview/:id"), .build = build, .children = {}},
            {.path = QStringLiteral("/billing/preview"), .build = build, .children = {}}};
}

}  // namespace morvane
