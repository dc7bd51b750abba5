// The turn of a one-time making's second walk, given once the makings before it stand.
#pragma once

#include <QObject>
#include <QPromise>

#include <chrono>
#include <future>

namespace morvane {

// Each making after an update holds a draft of years of records from its second walk until it has
// written it back: side by side at ten years of a busy restaurant the three held 600 MiB at once.
// Their first walks, which a sale waits for, still go at once; each second walk waits its turn.
class MakingTurn final : public QObject {
public:
    MakingTurn() : m_ticket(m_promise.get_future().share()) {}
    Q_DISABLE_COPY_MOVE(MakingTurn)

    // Given once every making of `before` stands: at once when none of them runs.
    template <class... Making>
    void giveAfter(Making&... before) {
        (waitFor(before), ...);
        if (m_waiting == 0) give();
    }
    // What the worker waits on (waitForTurn).
    const std::shared_future<void>& ticket() const { return m_ticket; }
    bool given() const { return m_given; }

private:
    template <class Making>
    void waitFor(Making& making) {
        if (!making.running()) return;
        ++m_waiting;
        connect(&making, &Making::finished, this, [this] {
            if (--m_waiting == 0) give();
        }, Qt::SingleShotConnection);
    }
    void give() {
        if (m_given) return;
        m_given = true;
        m_promise.set_value();
    }

    std::promise<void> m_promise;
    std::shared_future<void> m_ticket;
    int m_waiting = 0;  // makings before this one still running
    bool m_given = false;
};

// On a making's worker, between its walks: true once `turn` is given, false when the making was
// cancelled first. With no turn to wait for, it goes at once.
template <class Result>
bool waitForTurn(const std::shared_future<void>& turn, QPromise<Result>& promise) {
    using namespace std::chrono_literals;
    if (turn.valid())
        while (turn.wait_for(20ms) != std::future_status::ready)
            if (promise.isCanceled()) return false;
    return !promise.isCanceled();
}

}  // namespace morvane
