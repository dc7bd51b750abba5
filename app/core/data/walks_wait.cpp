#include "core/data/walks_wait.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

#include <optional>
#include <utility>

namespace morvane {

namespace {

// Apart from the global pool, whose threads the walks' own readers may all hold.
QThreadPool& waitingThreads() {
    static QThreadPool pool;
    return pool;
}

QCoro::Task<> untilDone(std::optional<QFuture<void>> waiting) {
    if (waiting) co_await *waiting;
}

}  // namespace

QCoro::Task<> afterWalks(std::vector<std::function<void()>> waits) {
    std::erase_if(waits, [](const std::function<void()>& wait) { return !wait; });
    if (waits.empty()) return untilDone(std::nullopt);
    return untilDone(QtConcurrent::run(&waitingThreads(), [waits = std::move(waits)] {
        for (const std::function<void()>& wait : waits) wait();
    }));
}

}  // namespace morvane
