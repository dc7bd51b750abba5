/*
 * Builds the home dashboard from the app's long-lived objects. The maker keeps a copy of the
 * wiring, and each call creates a dashboard with its own StockTrust. Most changing facts, such as
 * permissions, sync results and table sittings, are handed over as functions, so the dashboard
 * gets the current value whenever it asks. Notifiers and the pull phase are passed as pointers to
 * the shared objects, which must outlive it.
 */
#include "features/home/presentation/home_dashboard_maker.h"

#include <memory>

#include "core/auth/counter_pin_dialog.h"
#include "core/auth/permission_service.h"
#include "core/data/stowbox_database.h"
#include "core/printer/transport/windows_usb_printer.h"
#include "core/push/notification_inbox.h"
#include "core/startup/root_state_holders.h"
#include "core/sync/pull_to_refresh.h"
#include "core/sync/sync_meta.h"
#include "core/utils/app_version.h"
#include "core/widgets/app_sync_status_chip.h"
#include "features/billing/domain/pos_stock_policy.h"
#include "features/customer/data/customer_model.h"
#include "features/home/presentation/pages/home_dashboard.h"
#include "features/inventory/data/stock_trust.h"
#include "features/product/data/product_model.h"
#include "features/qr_orders/data/qr_order_watcher.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"

namespace morvane {

// Copying the wiring copies its references, not the objects behind them, so all dashboards made
// here share the same holders, profile and sync marks.
std::function<QWidget*()> homeDashboardMaker(HomeDashboardWiring w) {
    return [w]() -> QWidget* {
        // These names refer to the objects themselves, not to the maker's copy of the wiring, so
        // the lambdas below may capture them by reference and still be called after this function
        // returns.
        BusinessProfileSettings& profile = w.businessProfile;
        SyncMeta& meta = w.syncMeta;
        // The dashboard reads the trust while it lives; the connection below holds it that long.
        auto trust = std::make_shared<StockTrust>(StowboxDatabase::settingsBox(), StowboxDatabase::productBox(), meta,
                                                  w.clock);
        // Made without a parent, so whoever calls the maker must take ownership.
        auto* dashboard = new HomeDashboard({
            .businessProfile = profile,
            .shop = w.holders.shopBloc(),
            .orders = w.holders.orderBloc(),
            .products = w.holders.productBloc(),
            .inbox = NotificationInbox::instance(),
            .clock = w.clock,
            .tracksStock = [&profile] { return PosStockPolicy(StowboxDatabase::settingsBox(), profile).tracksStock(); },
            .can = [](AppPermission permission) { return PermissionService::instance().can(permission); },
            .deniedMessage = [](AppPermission permission) { return PermissionService::instance().deniedMessage(permission); },
            .lastSyncOk = [&meta] { return meta.lastSyncOk(); },
            .lastSyncError = [&meta] { return meta.lastError(); },
            .customerCount = [] { return static_cast<int>(StowboxDatabase::customerBox().length()); },
            .appVersion = []() -> std::optional<QString> {
                const std::optional<PackageInfo> info = AppVersion::info();
                // No package information gives no version, rather than an empty text.
                if (!info) return std::nullopt;
                return info->version;
            },
            .counterPinSwitch = [](QWidget* context) { showCounterPinSwitch(context); },
            .pullPhase = &w.pullPhase,
            .stockTrust = trust.get(),
            .tableSessions =
                [&holders = w.holders] {
                    // Gathered anew at each call from the restaurant bloc's state, with one status
                    // for each session, whether open or not.
                    QList<TableSessionStatus> statuses;
                    for (const TableSession& session : holders.restaurantBloc().state().sessions)
                        statuses.append(session.status);
                    return statuses;
                },
            .newQrOrders = &w.holders.qrOrders().newCount(),
            .billLookupsPreparing = w.billLookupsPreparing,
            .recipeRecordsPreparing = w.recipeRecordsPreparing,
            .stockRecordsPreparing = w.stockRecordsPreparing,
            .syncStatusChip = [&meta, push = w.navigation.push](QWidget* parent) -> QWidget* {
                return makeAppSyncStatusChip(meta, {.onTap = [push] {
                                                        // Without a push function, a tap on the chip does
                                                        // nothing.
                                                        if (push) push(QStringLiteral("/settings"), {}, {});
                                                    }},
                                             parent);
            },
            .downloadPrinterSetup = []() -> QCoro::Task<bool> { co_return downloadPrinterSetup(); },
            .navigation = w.navigation,
            .refresh = appPullToRefresh(w.holders),
        });
        // The capture is what matters, not the empty body: the connection keeps a share of trust,
        // while the dashboard has only a raw pointer. QObject emits destroyed from its own
        // destructor, after HomeDashboard's has run, so the pointer stays valid throughout.
        // Without this line trust would be freed on return.
        QObject::connect(dashboard, &QObject::destroyed, [trust] { (void)trust; });
        return dashboard;
    };
}

}  // namespace morvane
