// Queued calls of Qt: the next turn of the event loop.
#include "core/utils/next_turn.h"

#include <QCoreApplication>

#include <cstdint>
#include <utility>
#include <vector>

namespace morvane {

namespace {

struct WaitingTurn {
    std::uint64_t id = 0;
    std::coroutine_handle<> caller;
};

// Everything runs on the UI thread.
std::vector<WaitingTurn>& waitingTurns() {
    static std::vector<WaitingTurn> waiting;
    return waiting;
}

// The turn came: the caller, unless it was resumed already.
void resumeTurn(std::uint64_t id) {
    std::vector<WaitingTurn>& waiting = waitingTurns();
    for (auto turn = waiting.begin(); turn != waiting.end(); ++turn) {
        if (turn->id != id) continue;
        const std::coroutine_handle<> caller = turn->caller;
        waiting.erase(turn);
        caller.resume();
        return;
    }
}

}  // namespace

void onNextTurn(QObject& context, std::function<void()> work) {
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(&context, std::move(work), Qt::QueuedConnection);
}

bool NextTurn::await_suspend(std::coroutine_handle<> caller) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    static std::uint64_t lastId = 0;
    const std::uint64_t id = ++lastId;
    waitingTurns().push_back({id, caller});
    QMetaObject::invokeMethod(app, [id] { resumeTurn(id); }, Qt::QueuedConnection);
    return true;
}

bool resumeWaitingTurns() {
    const std::vector<WaitingTurn> waiting = std::exchange(waitingTurns(), {});
    for (const WaitingTurn& turn : waiting) turn.caller.resume();
    return !waiting.empty();
}

}  // namespace morvane
