/*
 * Samples a thread that has stopped ticking, from a second thread. The watcher polls the last tick
 * and, once it is late, fills the next slot of a preallocated array from /proc, publishes the slot
 * in a global and signals the late thread. That thread's handler takes the slot and writes its own
 * backtrace there. The slots are kept until tell groups them by the tick they share and prints the
 * stalls that were long enough.
 */
#include "bench/program_start/stall_stacks.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace morvane::bench {

namespace {

// At 10 ms or more between samples, 4096 slots cover at least about 41 seconds of stalls; after
// that the watcher takes no more.
constexpr std::size_t kSamples = 4096;
constexpr int kFrames = 48;
constexpr std::int64_t kLateNs = 30'000'000;   // a tick this late starts the sampling
constexpr std::int64_t kEveryNs = 10'000'000;  // between two samples of one stall
const int kSignal = SIGRTMIN + 5;

std::int64_t nowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

// Two threads write one sample: the watcher fills the times and the /proc texts, the signal
// handler the frames and then the depth. A depth still at -1 means no handler took this sample,
// and tell prints no frames for it.
struct StallStacks::Sample {
    std::int64_t atNs = 0;
    std::int64_t stallFromNs = 0;  // the last tick before it: samples of one stall share it
    char state = '?';
    char schedstat[64] = {};  // on the processor, waiting for it (ns), and time slices, so far
    char kernel[768] = {};
    void* frames[kFrames] = {};
    std::atomic<int> depth{-1};  // set by the screen thread's handler
};

namespace {

// A signal handler gets no pointer of ours, so the slot to fill is passed through this global. The
// handler swaps in null as it takes the slot, so one slot is filled at most once; a signal that
// finds null does nothing.
std::atomic<StallStacks::Sample*> g_filling{nullptr};

void takeStack(int) {
    StallStacks::Sample* sample = g_filling.exchange(nullptr);
    if (!sample) return;
    sample->depth.store(backtrace(sample->frames, kFrames));
}

// The whole of a small /proc file, cut to `size`.
void readSmall(const char* path, char* into, std::size_t size) {
    // When the file cannot be opened the buffer stays as it was, so callers hand in zeroed ones
    // and read an empty text. One byte is held back for the terminator.
    const int fd = open(path, O_RDONLY);
    if (fd < 0) return;
    const ssize_t got = read(fd, into, size - 1);
    into[got > 0 ? got : 0] = 0;
    close(fd);
}

char stateOf(int thread) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", thread);
    char stat[512] = {};
    readSmall(path, stat, sizeof stat);
    // The thread's name stands in parentheses and may itself hold spaces or parentheses, so the
    // state is looked for after the last one: "12 (a (b)) S 1" gives S.
    const char* close = std::strrchr(stat, ')');
    return close && close[1] == ' ' ? close[2] : '?';
}

}  // namespace

bool StallStacks::asked() {
    return std::getenv("MORVANE_BENCH_STALL_STACKS") != nullptr;
}

// Has to run on the thread to be watched, because it stores the caller's kernel thread id, which
// both the /proc paths and tgkill need. The handler is installed before the watcher starts: the
// default action of a real-time signal would end the process.
StallStacks::StallStacks(const std::atomic<std::int64_t>& lastTickNs, std::int64_t spawnedNs)
    : m_lastTickNs(lastTickNs),
      m_spawnedNs(spawnedNs),
      m_screenThread(int(syscall(SYS_gettid))),
      m_samples(std::make_unique<Sample[]>(kSamples)) {
    // The unwinder loads its library on its first call, which a signal handler must not do.
    void* warm[4];
    backtrace(warm, 4);
    struct sigaction action {};
    action.sa_handler = takeStack;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(kSignal, &action, nullptr);
    m_watcher = std::thread([this] { watch(); });
}

StallStacks::~StallStacks() {
    // The watcher looks at the flag once a round, so the join waits for little more than its 2 ms
    // sleep and a sample under way.
    m_stop = true;
    m_watcher.join();
}

void StallStacks::watch() {
    std::int64_t lastSampleNs = 0;
    char kernelPath[64];
    std::snprintf(kernelPath, sizeof kernelPath, "/proc/self/task/%d/stack", m_screenThread);
    char schedPath[64];
    std::snprintf(schedPath, sizeof schedPath, "/proc/self/task/%d/schedstat", m_screenThread);
    while (!m_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const std::int64_t tick = m_lastTickNs.load();
        const std::int64_t now = nowNs();
        // A tick of 0 means the probe is paused. With the last tick at 1000 ms, sampling starts at
        // 1030 ms at the earliest and goes on at least 10 ms apart until a newer tick arrives.
        if (tick == 0 || now - tick < kLateNs || now - lastSampleNs < kEveryNs) continue;
        const std::size_t at = m_taken.load();
        if (at >= kSamples) continue;
        Sample& sample = m_samples[at];
        sample.atNs = now;
        sample.stallFromNs = tick;
        sample.state = stateOf(m_screenThread);
        readSmall(schedPath, sample.schedstat, sizeof sample.schedstat);
        readSmall(kernelPath, sample.kernel, sizeof sample.kernel);
        // The slot is published before the signal goes out, or the handler would find null and
        // leave no stack. The count is raised only afterwards, so the slots below m_taken have had
        // their /proc part written.
        g_filling.store(&sample);
        syscall(SYS_tgkill, getpid(), m_screenThread, kSignal);
        m_taken.store(at + 1);
        lastSampleNs = now;
    }
}

void StallStacks::tell(double reportMs) const {
    const std::size_t taken = m_taken.load();
    for (std::size_t i = 0; i < taken;) {
        // The samples of one stall, and how long it lasted at its last sample.
        std::size_t end = i;
        while (end < taken && m_samples[end].stallFromNs == m_samples[i].stallFromNs) ++end;
        const double lastMs = double(m_samples[end - 1].atNs - m_samples[i].stallFromNs) / 1e6;
        // The stall may have gone on for up to about one sampling step after its last sample, so
        // that step is added before comparing. With reportMs at 100, a last sample at 92 ms is
        // told and one at 85 ms is not.
        if (lastMs + double(kEveryNs) / 1e6 >= reportMs) {
            std::fprintf(stderr, "stall from %.1f ms, at least %.1f ms:\n",
                         double(m_samples[i].stallFromNs - m_spawnedNs) / 1e6, lastMs);
            for (std::size_t s = i; s < end; ++s) {
                const Sample& sample = m_samples[s];
                long long onCpu = 0, waiting = 0;
                // Both figures count from the thread's start, so the difference between two
                // samples tells how the time between them went: 500 ms then 510 ms on the
                // processor means it was running, not blocked.
                std::sscanf(sample.schedstat, "%lld %lld", &onCpu, &waiting);
                std::fprintf(stderr, "  sample +%.1f ms, state %c, on the processor %.1f ms, waiting for it %.1f ms\n",
                             double(sample.atNs - sample.stallFromNs) / 1e6, sample.state, double(onCpu) / 1e6,
                             double(waiting) / 1e6);
                // A text cut at the buffer's size may end without a newline; the rest is then
                // printed by its length, and line lands on the terminator, which ends the loop.
                for (const char* line = sample.kernel; *line;) {
                    const char* next = std::strchr(line, '\n');
                    const int length = next ? int(next - line) : int(std::strlen(line));
                    std::fprintf(stderr, "    kernel %.*s\n", length, line);
                    line = next ? next + 1 : line + length;
                }
                for (int f = 0; f < sample.depth.load(); ++f) {
                    Dl_info info{};
                    if (!dladdr(sample.frames[f], &info) || !info.dli_fname) {
                        std::fprintf(stderr, "    %p\n", sample.frames[f]);
                        continue;
                    }
                    int status = 0;
                    // Demangling gives null for a plain C name, and the raw symbol is printed
                    // instead. A name it does return is allocated with malloc, hence the free
                    // below.
                    char* name = info.dli_sname ? abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status) : nullptr;
                    std::fprintf(stderr, "    %s+0x%zx %s\n", info.dli_fname,
                                 std::size_t(static_cast<char*>(sample.frames[f]) - static_cast<char*>(info.dli_fbase)),
                                 name ? name : (info.dli_sname ? info.dli_sname : ""));
                    std::free(name);
                }
            }
        }
        i = end;
    }
}

}  // namespace morvane::bench
