/*
 * Reads Linux's running counters for this process on both sides of a nested event loop and turns
 * the differences into rates. The calling thread keeps handling its events meanwhile, and no state
 * is kept between calls.
 */
#include "bench/program_start/idle_reading.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <ctime>
#include <map>

namespace morvane::bench {

namespace {

// Voluntary context switches by thread: a thread that sleeps until its next event and wakes for it
// switches once each time.
std::map<QString, long long> voluntarySwitches() {
    std::map<QString, long long> switches;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& thread : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(thread) + QStringLiteral("/status"));
        // A thread may end between the listing and this open; it is then left out.
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                switches[thread] = line.mid(int(qstrlen("voluntary_ctxt_switches:"))).trimmed().toLongLong();
    }
    return switches;
}

double processCpuSeconds() {
    timespec spent{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
    return double(spent.tv_sec) + double(spent.tv_nsec) / 1e9;
}

}  // namespace

IdleReading readIdle(int ms) {
    const std::map<QString, long long> before = voluntarySwitches();
    const double cpuBefore = processCpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    // Taken before /proc is walked again, as cpuBefore is taken after the first walk, so neither
    // walk counts as processor time.
    const double cpuSpent = processCpuSeconds() - cpuBefore;
    long long woke = 0;
    for (const auto& [thread, count] : voluntarySwitches())
        if (const auto earlier = before.find(thread); earlier != before.end()) woke += count - earlier->second;
    const double seconds = ms / 1000.0;
    // Needs ms above zero. Over 20000 ms, 0.1 s of processor time gives 0.5 per cent and 300
    // switches give 15 a second.
    return {.cpuPercent = 100 * cpuSpent / seconds, .wakeUpsPerSecond = double(woke) / seconds};
}

}  // namespace morvane::bench
