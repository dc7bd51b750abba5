// A coroutine of the screen thread that must read what the one-time makings' first walks find
// waits for them here without holding the screen thread: the wait runs on a thread of its own, and
// the coroutine goes on, on the screen thread, once every walk has handed its finds over.
#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <future>
#include <vector>

namespace morvane {

// The walk has handed its finds over: a read of them goes on without a wait.
template <class Finds>
bool handedOver(const std::shared_future<Finds>& finds) {
    return finds.valid() && finds.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// A walk's finds as a wait: none when there is nothing to wait for (no walk, or its finds there).
template <class Finds>
std::function<void()> waitForFinds(const std::shared_future<Finds>& finds) {
    if (!finds.valid() || handedOver(finds)) return {};
    return [finds] { finds.wait(); };
}

// Goes on once each of `waits` (empty ones left out) has returned: at once, with no turn of the
// event loop, when there is none.
QCoro::Task<> afterWalks(std::vector<std::function<void()>> waits);

}  // namespace morvane
