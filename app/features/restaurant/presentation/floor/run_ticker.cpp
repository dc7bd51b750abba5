/*
 * Keeps a count of listeners so that the beat starts with the first and stops with the last, and
 * drives it from a QTimer and the system clock.
 */
#include "features/restaurant/presentation/floor/run_ticker.h"

#include <QDateTime>

namespace morvane {

void RunTicker::listen() {
    if (m_listeners++ == 0) start();
}

void RunTicker::unlisten() {
    // A surplus call at zero is ignored, so the count stays non-negative.
    if (m_listeners > 0 && --m_listeners == 0) stop();
}

QtRunTicker::QtRunTicker() {
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &RunTicker::ticked);
}

std::int64_t QtRunTicker::nowMs() const {
    return QDateTime::currentMSecsSinceEpoch();
}

QtRunTicker& QtRunTicker::instance() {
    static QtRunTicker ticker;
    return ticker;
}

void QtRunTicker::start() {
    m_timer.start();
}

void QtRunTicker::stop() {
    m_timer.stop();
}

}  // namespace morvane
