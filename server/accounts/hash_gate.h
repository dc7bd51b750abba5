// How many slow hashes of sign-in secrets run at once: a few, and a few more waiting their turn;
// any try beyond those is turned away at once, so a storm of sign-in tries holds a few of the
// answering threads and the counters' syncs go on.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

namespace morvane::server {

class HashGate final {
public:
    // Sized from the answering threads: an eighth hash, a quarter more wait, each at least one.
    explicit HashGate(std::size_t answeringThreads);
    HashGate(const HashGate&) = delete;
    HashGate& operator=(const HashGate&) = delete;

    // The right to hash, held until it goes out of scope.
    class Pass final {
    public:
        explicit Pass(HashGate& gate) : m_gate(&gate) {}
        Pass(Pass&& other) noexcept : m_gate(other.m_gate) { other.m_gate = nullptr; }
        Pass& operator=(Pass&&) = delete;
        ~Pass();

    private:
        HashGate* m_gate;
    };

    // A pass once a hash may run, waiting while few wait; none when too many already wait.
    std::optional<Pass> enter();
    // Callers waiting for a pass now, for whoever watches the server (and its tests).
    std::size_t queued();

private:
    void leave();

    const std::size_t m_running;
    const std::size_t m_waiting;
    std::mutex m_mutex;
    std::condition_variable m_freed;
    std::size_t m_inside = 0;   // guarded by m_mutex: passes held
    std::size_t m_queued = 0;   // guarded by m_mutex: callers waiting for one
};

}  // namespace morvane::server
