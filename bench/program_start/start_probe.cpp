/*
 * Measures how long the event loop is held, by a timer that can fire only while the loop runs.
 * Each tick compares itself with the one before, and a gap of more than 100 ms is stored as a
 * stall with its start and length, in milliseconds since the spawn. The query methods scan that
 * list, so a stall counts only once the tick that ends it has run.
 */
#include "bench/program_start/start_probe.h"

#include <algorithm>
#include <ctime>

#include <QCoreApplication>

#include "bench/process_memory.h"

namespace morvane::bench {

std::int64_t StartProbe::monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

StartProbe::StartProbe(std::int64_t spawnedNs) : m_spawnedNs(spawnedNs) {
    m_lastTickMs = sinceSpawnMs();
    m_lastTickNs = monotonicNs();
    m_ticks.setInterval(5);
    m_ticks.setTimerType(Qt::PreciseTimer);
    connect(&m_ticks, &QTimer::timeout, this, &StartProbe::tick);
    m_ticks.start();
}

void StartProbe::pause() {
    m_ticks.stop();
    m_lastTickNs = 0;
}

// Both clocks are set afresh before the timer starts, or the first tick would record the whole
// pause as a stall.
void StartProbe::resume() {
    m_lastTickMs = sinceSpawnMs();
    m_lastTickNs = monotonicNs();
    m_ticks.start();
}

double StartProbe::sinceSpawnMs() const {
    return double(monotonicNs() - m_spawnedNs) / 1e6;
}

void StartProbe::tick() {
    const double now = sinceSpawnMs();
    m_lastTickNs = monotonicNs();
    const double gap = now - m_lastTickMs;
    // A last tick at 1000 ms and this one at 1180 ms store a stall of {1000, 180}; a gap of
    // exactly 100 ms is not one.
    if (gap > kStallMs) {
        m_lastStallEndMs = now;
        m_longestStallMs = std::max(m_longestStallMs, gap);
        m_frozenMs += gap;
        m_stalls.push_back({m_lastTickMs, gap});
    }
    m_lastTickMs = now;
}

bool StartProbe::runUntil(const std::function<bool()>& done, int timeoutMs) {
    const double until = sinceSpawnMs() + timeoutMs;
    while (!done()) {
        if (sinceSpawnMs() > until) return false;
        // The probe's own ticks wake the loop at least every 5 ms.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

double StartProbe::settle(double fromMs, int quietMs) {
    // With fromMs 2000, quietMs 500 and a stall ending at 2300, the wait ends near 2800 and the
    // result is 2300.
    runUntil([&] { return sinceSpawnMs() - std::max(m_lastStallEndMs, fromMs) >= quietMs; }, 600'000);
    return std::max(m_lastStallEndMs, fromMs);
}

double StartProbe::longestStallSinceMs(double fromMs) const {
    double longest = 0;
    for (const Stall& stall : m_stalls)
        if (stall.startMs >= fromMs) longest = std::max(longest, stall.lengthMs);
    return longest;
}

double StartProbe::longestStallEndingAfterMs(double fromMs) const {
    double longest = 0;
    for (const Stall& stall : m_stalls)
        if (stall.startMs + stall.lengthMs > fromMs) longest = std::max(longest, stall.lengthMs);
    return longest;
}

double StartProbe::longestHoldSinceMs(double fromMs) const {
    double longest = 0;
    for (const Stall& stall : m_stalls)
        longest = std::max(longest, stall.startMs + stall.lengthMs - std::max(stall.startMs, fromMs));
    return longest;
}

double StartProbe::residentMiB() {
    return statusMiB("VmRSS:");
}

double StartProbe::peakMiB() {
    return statusMiB("VmHWM:");
}

}  // namespace morvane::bench
