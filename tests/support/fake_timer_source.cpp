// Waits kept in a list until fired.
#include "tests/support/fake_timer_source.h"

#include <algorithm>

namespace morvane::test {

// Cancelling takes the wait out of the list; a list that is gone (the source ended) is left alone.
class FakeTimerSource::Handle final : public Pending {
public:
    Handle(std::weak_ptr<std::vector<Wait>> waits, int id) : m_waits(std::move(waits)), m_id(id) {}
    ~Handle() override {
        if (const auto waits = m_waits.lock())
            std::erase_if(*waits, [this](const Wait& wait) { return wait.id == m_id; });
    }

private:
    std::weak_ptr<std::vector<Wait>> m_waits;
    int m_id;
};

std::unique_ptr<TimerSource::Pending> FakeTimerSource::after(std::chrono::milliseconds delay,
                                                             std::function<void()> fire) {
    const int id = m_nextId++;
    m_waits->push_back({id, delay, std::move(fire)});
    return std::make_unique<Handle>(m_waits, id);
}

QList<std::chrono::milliseconds> FakeTimerSource::pending() const {
    QList<std::chrono::milliseconds> delays;
    for (const Wait& wait : *m_waits) delays.append(wait.delay);
    return delays;
}

void FakeTimerSource::fireAll() {
    std::vector<Wait> due;
    due.swap(*m_waits);
    for (Wait& wait : due) wait.fire();
}

}  // namespace morvane::test
