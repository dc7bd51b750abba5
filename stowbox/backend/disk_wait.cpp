// Handing a wait for the disk to another thread and taking its outcome back.
#include "stowbox/backend/disk_wait.h"

#include <cassert>
#include <utility>

namespace stowbox {

void DiskWait::start(const DiskWaitRunner& runner, std::function<void()> wait) {
    assert(!started());
    auto shared = std::make_shared<Shared>();
    // The call keeps what it reports into alive: a runner may run it after the engine joined
    // and forgot it only by breaking its contract, never by running it late.
    auto call = [shared, wait = std::move(wait)] {
        std::exception_ptr failure;
        try {
            wait();
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(shared->mutex);
        shared->failure = failure;
        shared->done = true;
        shared->ended.notify_all();
    };
    m_shared = shared;
    if (runner)
        runner(std::move(call));
    else
        call();
}

std::exception_ptr DiskWait::join() {
    if (!m_shared) return nullptr;
    const std::shared_ptr<Shared> shared = std::exchange(m_shared, nullptr);
    std::unique_lock lock(shared->mutex);
    shared->ended.wait(lock, [&shared] { return shared->done; });
    return shared->failure;
}

}  // namespace stowbox
