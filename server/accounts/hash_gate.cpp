/*
 * Counts the passes held and the callers waiting under one mutex: enter() takes a slot, waits for
 * one or gives up, and a Pass going out of scope calls leave(), which frees its slot and wakes one
 * waiter.
 */
#include "server/accounts/hash_gate.h"

#include <algorithm>

namespace morvane::server {

HashGate::HashGate(std::size_t answeringThreads)
    : m_running(std::max<std::size_t>(answeringThreads / 8, 1)), m_waiting(std::max<std::size_t>(answeringThreads / 4, 1)) {}

HashGate::Pass::~Pass() {
    // A pass that was moved from has no gate, so each slot is given back once.
    if (m_gate) m_gate->leave();
}

std::optional<HashGate::Pass> HashGate::enter() {
    std::unique_lock lock(m_mutex);
    if (m_inside >= m_running) {
        if (m_queued >= m_waiting) return std::nullopt;
        ++m_queued;
        m_freed.wait(lock, [this] { return m_inside < m_running; });
        --m_queued;
    }
    ++m_inside;
    return Pass(*this);
}

std::size_t HashGate::queued() {
    std::lock_guard lock(m_mutex);
    return m_queued;
}

void HashGate::leave() {
    {
        std::lock_guard lock(m_mutex);
        --m_inside;
    }
    m_freed.notify_one();
}

}  // namespace morvane::server
