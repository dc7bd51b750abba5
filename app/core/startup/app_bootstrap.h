// The background start of a process: the session checked with the server and a sync asked for,
// once per process, and never after the desktop start-up has run.
#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>

#include "core/auth/auth_api.h"

namespace morvane {

class SyncService;
class TimerSource;

// The app makes one and keeps it for the life of the process, so its started flag is the
// process's. Everything runs on the UI thread.
class AppBootstrap final {
public:
    // How long the session check may take before the start goes on without its answer.
    static constexpr std::chrono::milliseconds kStatusLimit{8'000};

    struct Dependencies {
        SyncService& sync;
        TimerSource& timers;
        AuthApi api{};
    };

    // Everything borrowed outlives the bootstrap and every run it started.
    explicit AppBootstrap(Dependencies dependencies);
    AppBootstrap(const AppBootstrap&) = delete;
    AppBootstrap& operator=(const AppBootstrap&) = delete;

    // Does its work only on the first call of the process, and not at all once the desktop
    // start-up has marked the bootstrap started. Callers do not wait for it; it never fails to
    // them: a failure is logged.
    QCoro::Task<> run();
    // Asks the server for the account's status, giving up after kStatusLimit. A confirmed user is
    // stored with the token (a staff login also takes the server's role); a refused account ends
    // the session with the reason for the sign-in screen. An answer that comes too late, that
    // cannot tell, or that is about a session which ended meanwhile changes nothing. A failure of
    // the session store reaches the caller.
    QCoro::Task<> verifySession() const;

    bool started() const { return m_started; }
    void markStarted() { m_started = true; }

private:
    QCoro::Task<> runOnce();

    Dependencies m_deps;
    bool m_started = false;
};

}  // namespace morvane
