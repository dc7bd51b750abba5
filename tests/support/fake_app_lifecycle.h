// A lifecycle that changes only when a test says so.
#pragma once

#include <algorithm>
#include <vector>

#include "core/auth/platform/app_lifecycle.h"

namespace morvane::test {

class FakeAppLifecycle final : public AppLifecycle {
public:
    // Adding the same observer twice keeps one entry, so a state change reaches it once.
    void addObserver(AppLifecycleObserver& observer) override {
        if (std::ranges::find(m_observers, &observer) == m_observers.end()) m_observers.push_back(&observer);
    }
    void removeObserver(AppLifecycleObserver& observer) override { std::erase(m_observers, &observer); }

    void moveTo(AppLifecycleState state) {
        // The loop walks a copy because an observer may add or remove observers while it is being
        // told, which would invalidate iterators into the member list. One added then first hears
        // the next move.
        const std::vector<AppLifecycleObserver*> observers = m_observers;
        for (AppLifecycleObserver* observer : observers) observer->didChangeAppLifecycleState(state);
    }
    int observerCount() const { return int(m_observers.size()); }

private:
    std::vector<AppLifecycleObserver*> m_observers;  // borrowed
};

}  // namespace morvane::test
