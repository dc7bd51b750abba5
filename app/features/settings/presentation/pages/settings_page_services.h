// What the settings pages work on: the shop's stores, the activity log, the sync service and the
// session, given by the app (or a test).
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

#include "core/navigation/page_navigation.h"
#include "core/sync/pull_to_refresh.h"
#include "core/sync/sync_result.h"
#include "features/settings/domain/settings_entries.h"
#include "features/settings/presentation/widgets/manager_pin_tile.h"
#include "features/settings/presentation/widgets/switch_tile.h"

class QUrl;
class QWidget;

namespace morvane {

class ActivityLog;
class BusinessProfileSettings;
class Clock;

struct SettingsPageServices {
    BusinessProfileSettings& businessProfile;  // everything here outlives the pages
    ActivityLog& activityLog;
    SwitchTileStores switches;
    std::function<bool()> gstInclusive;
    std::function<void(bool)> setGstInclusive;
    // Who is asking and which pages there are, read at each build.
    std::function<SettingsFacts()> facts;
    // A forced sync; never throws.
    std::function<QCoro::Task<SyncResult>()> syncNow;
    std::function<void()> reloadAppData;
    // Tells the server this device signs out (best effort), then clears the session.
    std::function<QCoro::Task<>()> signOut;
    std::function<QCoro::Task<bool>(QWidget* context, QString title, QString message, QString confirm)> confirm;
    std::function<void(const QUrl& link, const QString& fallback, QWidget* context)> openLink;
    PullToRefreshServices refresh;
    PageNavigation navigation;
    const Clock& clock;  // what the quick taps on "About" are timed by
    ManagerPinServices managerPin{};
};

}  // namespace morvane
