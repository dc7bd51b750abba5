// The root view: the routed app in the window with the theme and locale of the language and the
// wheel rule of its drop-downs, the background tasks that run whatever screen is open, and the one
// quiet reload after a burst of sync notices.
#pragma once

#include <QWidget>

#include <memory>
#include <vector>

#include "core/i18n/app_language_settings.h"
#include "core/theme/live_app_theme.h"
#include "core/utils/timer_source.h"
#include "core/utils/value_notifier.h"
#include "core/widgets/closed_combo_wheel.h"

namespace morvane {

class AppRouter;
class BackgroundTask;
class RootStateHolders;
class SyncService;

class MyApp final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSyncReloadDelayMs = 400;

    struct Setup {
        AppRouter& router;
        RootStateHolders& holders;
        TimerSource& timers;
        // Started in this order when the view is made, stopped in the reverse order when it goes.
        std::vector<BackgroundTask*> tasks;
        // Its notices of runs reload the holders, and of another counter's floor the floor; its
        // timers stop with the view.
        SyncService& sync;
    };

    explicit MyApp(Setup setup, QWidget* parent = nullptr);
    ~MyApp() override;

    // A sync run started, ended or changed data. Notices during a run wait for the one at its end.
    void onSynced();

private:
    void reloadAfterSync();

    Setup m_setup;
    std::unique_ptr<TimerSource::Pending> m_syncReloadTimer;
    int m_syncListener = 0;
    int m_floorListener = 0;
    int m_lostEditListener = 0;
    ValueNotifier<AppLang>::ListenerId m_languageListener;
    // The theme of the language and the colour scheme, applied anew on every change of either.
    LiveAppTheme m_theme;
    ClosedComboWheel m_comboWheel;
};

}  // namespace morvane
