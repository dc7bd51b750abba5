/*
 * Runs a pull in a fixed order: the forced sync, the app's reload, the screen's own reload, then
 * at most one toast. appPullToRefresh supplies the first two steps from the sync service and the
 * state holders; pullToRefresh takes them as plain functions, so others can be passed in. The
 * reloads run whether or not the sync succeeded. The screen is checked again after each wait,
 * because the widget can be destroyed while the coroutine is suspended.
 */
#include "core/sync/pull_to_refresh.h"

#include <QPointer>

#include "core/i18n/app_language_settings.h"
#include "core/startup/root_state_holders.h"
#include "core/sync/sync_service.h"
#include "core/widgets/app_toast.h"

namespace morvane {

PullToRefreshServices appPullToRefresh(RootStateHolders& holders) {
    return {
        .forcedSync = []() -> QCoro::Task<SyncResult> {
            // Without a service the default result goes back, which ends in the general "Could not
            // sync" toast.
            if (!SyncService::exists()) co_return SyncResult{};
            SyncService::SyncOptions forced{.force = true};
            co_return co_await SyncService::instance().syncNow(std::move(forced));
        },
        .reloadAppData = [&holders](QWidget* context) { holders.reloadAppData(true, context); },
        .screenThere = {},
    };
}

QCoro::Task<> pullToRefresh(QWidget* context, PullToRefreshServices services, AfterSync afterSync) {
    // QPointer turns null when the widget is destroyed, which a plain pointer would not show.
    const QPointer<QWidget> screen(context);
    const auto there = [&screen, &services] {
        return screen && (!services.screenThere || services.screenThere(screen));
    };
    SyncResult result;
    if (services.forcedSync) {
        QCoro::Task<SyncResult> sync = services.forcedSync();
        result = co_await std::move(sync);
    }
    if (!there()) co_return;
    if (services.reloadAppData) services.reloadAppData(screen);
    if (afterSync) {
        QCoro::Task<> reload = afterSync();
        co_await std::move(reload);
    }
    if (!there()) co_return;
    if (result.ok) {
        // A kept copy is recognised by this wording, compared untranslated; any other success
        // shows no toast.
        if (result.message.contains(QLatin1String("Another device saved")))
            AppToast::warning(screen, result.message, t(QStringLiteral("Kept the other copy")));
        co_return;
    }
    const QString message = result.message.trimmed().isEmpty()
                                ? t(QStringLiteral("Could not sync. Check your connection and try again."))
                                : result.message;
    AppToast::error(screen, message, t(QStringLiteral("Sync failed")));
}

}  // namespace morvane
