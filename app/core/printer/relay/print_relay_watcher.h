// On the owner's and managers' counters: fetches the print relay's pending jobs every 2 s and at
// every return to the foreground, prints each through this counter's print service and
// acknowledges it, so the server drops it.
#pragma once

#include <QSet>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/auth/platform/app_lifecycle.h"
#include "core/printer/relay/print_relay_api.h"
#include "core/startup/background_task.h"
#include "core/utils/timer_source.h"
#include "features/shop/domain/shop.h"

namespace morvane {

class PrinterService;

// Polls never overlap: a tick or a return while one runs is skipped. Jobs are handled one after
// the other; a job that does not print stays on the server and is tried at every poll, and one
// that cannot even be read is logged and passed over without holding up the jobs after it.
class PrintRelayWatcher final : public BackgroundTask, private AppLifecycleObserver {
public:
    static constexpr int kIntervalMs = 2'000;

    struct Dependencies {
        std::function<PrinterService&()> printers;  // looked up at each job, as the service locator gives it
        AppLifecycle& lifecycle;
        TimerSource& timers;
        // This counter's own shop record; none when there is none or it cannot be read.
        std::function<std::optional<Shop>()> localShop;
        PrintRelayApi relay{};
    };

    // The process-wide watcher over the app's session, service locator, lifecycle and timers.
    static PrintRelayWatcher& instance();

    explicit PrintRelayWatcher(Dependencies dependencies);  // everything borrowed outlives it
    ~PrintRelayWatcher() override;

    // Observes the lifecycle, polls now and then every 2 s; a second call changes nothing.
    void start() override;
    void stop() override;

    QCoro::Task<> poll();
    bool busy() const { return m_busy; }

    // An integer as it is, another number truncated, a text parsed as a whole number; none else.
    static std::optional<std::int64_t> jobId(const nlohmann::ordered_json& value);

private:
    void didChangeAppLifecycleState(AppLifecycleState state) override;
    void scheduleTick();
    QCoro::Task<bool> print(std::int64_t id, nlohmann::ordered_json job);

    Dependencies m_deps;
    bool m_started = false;
    bool m_busy = false;
    QSet<std::int64_t> m_printed;  // printed by this process; kept in memory only
    std::unique_ptr<TimerSource::Pending> m_tick;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace morvane
