// Where the screen thread was while the window froze: with MORVANE_BENCH_STALL_STACKS set, a
// watcher thread that sees the probe's tick come late samples the screen thread every 10 ms until
// it ticks again: its scheduler state and kernel stack from /proc, and its own stack, taken by a
// signal it handles. The samples are told on standard error once the run ends, each frame as its
// object and offset, for addr2line.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace morvane::bench {

class StallStacks final {
public:
    // `lastTickNs` is the probe's last tick, CLOCK_MONOTONIC; `spawnedNs` the process's start, to
    // tell each sample's time as the probe tells its stalls. Made on the screen thread.
    StallStacks(const std::atomic<std::int64_t>& lastTickNs, std::int64_t spawnedNs);
    ~StallStacks();
    StallStacks(const StallStacks&) = delete;
    StallStacks& operator=(const StallStacks&) = delete;

    // The samples of every stall longer than `reportMs`, on standard error.
    void tell(double reportMs) const;

    // Whether the environment asks for the samples.
    static bool asked();

    struct Sample;

private:
    void watch();

    const std::atomic<std::int64_t>& m_lastTickNs;
    std::int64_t m_spawnedNs;
    int m_screenThread;
    std::atomic<bool> m_stop{false};
    std::unique_ptr<Sample[]> m_samples;
    std::atomic<std::size_t> m_taken{0};
    std::thread m_watcher;
};

}  // namespace morvane::bench
