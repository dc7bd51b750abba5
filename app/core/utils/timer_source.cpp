#include "core/utils/timer_source.h"

#include <QElapsedTimer>
#include <QTimer>

namespace morvane {
namespace {

class QtPending final : public TimerSource::Pending {
public:
    QtPending(int ms, std::function<void()> fire) : m_fire(std::move(fire)) {
        m_timer.setSingleShot(true);
        // The call may destroy this handle (a timer that starts the next one), so it runs from a
        // local copy and touches nothing of the handle afterwards.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const std::function<void()> fire = std::move(m_fire);
            fire();
        });
        m_timer.start(ms);
    }

private:
    std::function<void()> m_fire;
    QTimer m_timer;  // stops with the handle
};

}  // namespace

std::int64_t QtTimerSource::nowMs() const {
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

std::unique_ptr<TimerSource::Pending> QtTimerSource::startOneShot(int ms, std::function<void()> fire) {
    return std::make_unique<QtPending>(ms, std::move(fire));
}

QtTimerSource& QtTimerSource::instance() {
    static QtTimerSource source;
    return source;
}

}  // namespace morvane
