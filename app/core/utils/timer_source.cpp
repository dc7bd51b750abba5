// Waits on Qt's timers.
#include "core/utils/timer_source.h"

#include <QTimer>

namespace morvane {

namespace {

class QtPending final : public TimerSource::Pending {
public:
    QtPending(std::chrono::milliseconds delay, std::function<void()> fire) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(fire));
        m_timer.start(delay);
    }

private:
    QTimer m_timer;
};

class QtTimerSource final : public TimerSource {
public:
    std::unique_ptr<Pending> after(std::chrono::milliseconds delay, std::function<void()> fire) override {
        return std::make_unique<QtPending>(delay, std::move(fire));
    }
};

}  // namespace

TimerSource& TimerSource::system() {
    static QtTimerSource source;
    return source;
}

}  // namespace morvane
