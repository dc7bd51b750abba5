// Work left for the event loop's next turn, after what the current one is doing.
#pragma once

#include <QObject>

#include <coroutine>
#include <functional>

namespace morvane {

// Runs `work` on the next turn of the event loop, unless `context` is gone by then (the work is
// then dropped unrun); at once where no application runs an event loop.
void onNextTurn(QObject& context, std::function<void()> work);

// Awaited, resumes its caller on the next turn of the event loop (at once where no application
// runs one), or sooner, when the program stops and `resumeWaitingTurns` resumes every caller
// still waiting while what it runs against is still there.
struct NextTurn {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> caller);
    void await_resume() const noexcept {}
};

// Resumes now, in the order they began to wait, the callers waiting for a NextTurn; whether
// there was any. A caller resumed that waits again is left for the next call.
bool resumeWaitingTurns();

}  // namespace morvane
