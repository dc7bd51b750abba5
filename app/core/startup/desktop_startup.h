// The start of a signed-in desktop: the session checked, a forced sync with readable steps, and
// the data saved on the device when there is no connection.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

#include "core/startup/desktop_startup_result.h"

namespace morvane {

class AppBootstrap;
class SyncService;

class DesktopStartup final {
public:
    // Told every step as it is shown: its text and the bar's fraction, 0 to 1.
    using Progress = std::function<void(const QString& text, double fraction)>;

    // Both outlive this object and every load it started.
    DesktopStartup(SyncService& sync, AppBootstrap& bootstrap);

    // Marks the bootstrap started first, so this process never runs it. Ends in one of the four
    // kinds; only a failing session store throws.
    QCoro::Task<DesktopStartupResult> load(Progress onProgress) const;

    // The box "products", "bills" or "shop" holds a record.
    static bool hasSavedShop();

private:
    SyncService& m_sync;
    AppBootstrap& m_bootstrap;
};

}  // namespace morvane
