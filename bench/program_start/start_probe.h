// What a shopkeeper waits for, measured inside the program's own process: the event loop's stalls
// (a 5 ms tick that comes late), the time since the parent started the process, and its memory.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace morvane::bench {

class StartProbe final : public QObject {
public:
    static constexpr std::int64_t kStallMs = 100;  // a window that answers later than this is frozen

    // `spawnedNs`: CLOCK_MONOTONIC when the parent started this process.
    explicit StartProbe(std::int64_t spawnedNs);

    // Milliseconds since the parent started the process.
    double sinceSpawnMs() const;
    // Stops and starts again the probe's own 5 ms tick, which would wake the process 200 times a
    // second while it is measured at rest; stalls are not seen meanwhile.
    void pause();
    void resume();
    // Runs the event loop until `done` holds; false when `timeoutMs` passed first.
    bool runUntil(const std::function<bool()>& done, int timeoutMs);
    // Runs the event loop until it went `quietMs` without a stall, and gives the time since spawn
    // when the last stall ended (or now, when there was none since `fromMs`).
    double settle(double fromMs, int quietMs);

    double longestStallMs() const { return m_longestStallMs; }
    // The longest stall that began at `fromMs` or later: a freeze after the home showed, not the start's own.
    double longestStallSinceMs(double fromMs) const;
    // The longest stall still under way at `fromMs` or later: one that a step begun then held.
    double longestStallEndingAfterMs(double fromMs) const;
    // The longest part of a stall that lay at `fromMs` or later: how long the window, shown at
    // `fromMs`, was held, where a stall that began before it counts from then.
    double longestHoldSinceMs(double fromMs) const;
    double frozenMs() const { return m_frozenMs; }  // the time of all stalls so far
    // CLOCK_MONOTONIC at the last tick, for a watcher on another thread; 0 while paused.
    const std::atomic<std::int64_t>& lastTickNs() const { return m_lastTickNs; }

    // CLOCK_MONOTONIC, the same in every process of the machine.
    static std::int64_t monotonicNs();
    // From /proc/self/status, in MiB.
    static double residentMiB();
    static double peakMiB();

private:
    void tick();

    std::int64_t m_spawnedNs;
    QTimer m_ticks;
    double m_lastTickMs = 0;
    std::atomic<std::int64_t> m_lastTickNs{0};
    double m_lastStallEndMs = 0;
    double m_longestStallMs = 0;
    double m_frozenMs = 0;
    struct Stall {
        double startMs;
        double lengthMs;
    };
    std::vector<Stall> m_stalls;  // few: each is a tenth of a second or more
};

}  // namespace morvane::bench
