// Waits that end only when a test says so.
#pragma once

#include <QList>

#include <chrono>
#include <memory>
#include <vector>

#include "core/utils/timer_source.h"

namespace morvane::test {

class FakeTimerSource final : public TimerSource {
public:
    std::unique_ptr<Pending> after(std::chrono::milliseconds delay, std::function<void()> fire) override;

    // The delays of the waits still running, in the order they started.
    QList<std::chrono::milliseconds> pending() const;
    // Ends every wait running now, in the order they started; waits started by a firing wait for
    // the next call.
    void fireAll();

private:
    struct Wait {
        int id;
        std::chrono::milliseconds delay;
        std::function<void()> fire;
    };
    class Handle;

    std::shared_ptr<std::vector<Wait>> m_waits = std::make_shared<std::vector<Wait>>();
    int m_nextId = 0;
};

}  // namespace morvane::test
