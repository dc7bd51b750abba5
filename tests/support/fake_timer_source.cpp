/*
 * Keeps one-shot timers in a list and runs them by hand as the clock is moved on. Handles find
 * their timer by id, never by position, since the list shifts as timers come and go.
 */
#include "tests/support/fake_timer_source.h"

#include <algorithm>

namespace morvane::test {

// Cancels its timer when destroyed; the list is shared so a handle may outlive the source.
class FakeTimerSource::Handle final : public TimerSource::Pending {
public:
    Handle(std::weak_ptr<std::vector<Timer>> timers, std::uint64_t id)
        : m_timers(std::move(timers)), m_id(id) {}
    ~Handle() override {
        if (const auto timers = m_timers.lock()) {
            std::erase_if(*timers, [this](const Timer& timer) { return timer.id == m_id; });
        }
    }

private:
    std::weak_ptr<std::vector<Timer>> m_timers;
    std::uint64_t m_id;
};

std::unique_ptr<TimerSource::Pending> FakeTimerSource::startOneShot(int ms, std::function<void()> fire) {
    m_timers->push_back({++m_lastId, m_nowMs + ms, std::move(fire)});
    return std::make_unique<Handle>(m_timers, m_lastId);
}

void FakeTimerSource::advance(std::int64_t ms) {
    const std::int64_t endMs = m_nowMs + ms;
    for (;;) {
        const auto next =
            std::min_element(m_timers->begin(), m_timers->end(), [](const Timer& a, const Timer& b) {
                // Ids rise with each start, so timers due at the same moment fire in the order
                // they were started.
                return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.id < b.id;
            });
        if (next == m_timers->end() || next->dueMs > endMs) break;
        m_nowMs = next->dueMs;
        // The callback is taken out and its entry erased before it runs, because it may start or
        // cancel timers and so invalidate `next`.
        const std::function<void()> fire = std::move(next->fire);
        m_timers->erase(next);
        fire();
    }
    m_nowMs = endMs;
}

int FakeTimerSource::pendingCount() const {
    return static_cast<int>(m_timers->size());
}

}  // namespace morvane::test
