// The QR order watcher's needs for a test of what it publishes, with every alert, toast and
// announcement switched off: a screen or a flow over the orders, not the alerts.
#pragma once

#include "features/qr_orders/data/qr_order_watcher.h"

namespace morvane::test {

// Everything borrowed outlives the watcher.
inline QrOrderWatcher::Dependencies quietQrOrderWatcher(QrOrderApi api, AppLifecycle& lifecycle, TimerSource& timers,
                                                        stowbox::Box<stowbox::Value> settings) {
    return {
        .api = std::move(api),
        .lifecycle = lifecycle,
        .timers = timers,
        .settings = [settings] { return std::optional(settings); },
        .signedIn = [] { return true; },
        .kitchenLogin = [] { return false; },
        .alertsOn = [] { return false; },
        .hindi = [] { return false; },
        .addNotice = [](const QString&, const QString&, const QString&, const QString&) {},
        .recordActivity = [](const QString&, const QString&, const QString&) {},
        .showToast = [](qint64, QString, QString, QString) -> QCoro::Task<> { co_return; },
        .announce = [](const QString&, bool) {},
    };
}

}  // namespace morvane::test
