// A wait for the disk that another thread takes while the engine's writer goes on.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace stowbox {

// How the engine's user has the waits no write of its own waits for (the syncs of a checkpoint
// ahead of need) taken off its thread: it is handed each as a call to run once, soon, on any
// thread but the one that writes the boxes, and it must run every call it is handed, since the
// engine waits for it before that file changes otherwise than by an append. Empty: the engine
// waits where it stands.
using DiskWaitRunner = std::function<void(std::function<void()> wait)>;

// One such wait, started through a runner and joined by the writer, which alone acts on what it
// found. The wait itself touches nothing but what it was given.
class DiskWait final {
public:
    DiskWait() = default;
    DiskWait(const DiskWait&) = delete;
    DiskWait& operator=(const DiskWait&) = delete;

    // Runs `wait` through `runner`, or here and now without one. A wait already started must be
    // joined first.
    void start(const DiskWaitRunner& runner, std::function<void()> wait);
    // Started and not joined yet.
    bool started() const { return m_shared != nullptr; }
    // Blocks until the wait has run, then forgets it; what it raised, if anything.
    std::exception_ptr join();

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;                // guarded by mutex
        std::exception_ptr failure;       // guarded by mutex
    };
    std::shared_ptr<Shared> m_shared;  // none while no wait is started
};

}  // namespace stowbox
