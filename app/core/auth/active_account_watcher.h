// Notices, while the app is open, that the back-office server no longer accepts the signed-in
// account (deactivated staff, a removed device, ended sessions) and signs the device out.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

#include "core/auth/auth_api.h"
#include "core/auth/platform/app_lifecycle.h"
#include "core/startup/background_task.h"
#include "core/utils/timer_source.h"

namespace morvane {

class ConnectivityMonitor;

// A status check every 15 s while the app is in the foreground, one at every return to it, and
// one whenever a sign-in asks. At most one status request is in flight: a check asked for while
// one runs returns at once. An unreachable or failing server never signs anyone out; only a
// refusal does ("INACTIVE", "UNAUTHORIZED", 401, 403), through AuthSession::forceLogout.
//
// Everything runs on the UI thread. The watcher must outlive the checks it started.
class ActiveAccountWatcher final : public BackgroundTask, private AppLifecycleObserver {
public:
    static constexpr std::chrono::milliseconds kInterval{15'000};

    struct Dependencies {
        const ConnectivityMonitor& connectivity;
        AppLifecycle& lifecycle;
        TimerSource& timers;
        // Asked for at every return to the foreground.
        std::function<void()> scheduleSync{};
        AuthApi api{};
    };

    // The process-wide watcher over the system's connectivity, lifecycle and timers. Needs a
    // QGuiApplication.
    static ActiveAccountWatcher& instance();

    // Everything borrowed must outlive the watcher.
    explicit ActiveAccountWatcher(Dependencies dependencies);
    ~ActiveAccountWatcher() override;
    ActiveAccountWatcher(const ActiveAccountWatcher&) = delete;
    ActiveAccountWatcher& operator=(const ActiveAccountWatcher&) = delete;

    // Observes the lifecycle, starts the timer and checks once right after the current work.
    // A second call changes nothing.
    void start() override;
    void stop() override;

    // One check. A failure of the forced sign-out itself reaches the caller.
    QCoro::Task<> checkNow();
    // A check nobody waits for (a sign-in asks for one): a failure is logged instead of lost.
    void checkInBackground();

    bool started() const { return m_started; }
    bool checking() const { return m_checking; }

private:
    void didChangeAppLifecycleState(AppLifecycleState state) override;

    void startTimer();
    void stopTimer();
    void tick();
    static QCoro::Task<> checkLogged(ActiveAccountWatcher& watcher);

    Dependencies m_deps;
    std::unique_ptr<TimerSource::Pending> m_timer;       // the next tick; none while stopped
    std::unique_ptr<TimerSource::Pending> m_firstCheck;  // the check right after start
    bool m_checking = false;
    bool m_started = false;
};

}  // namespace morvane
