// A server conversation scripted by a test: answers given in order, every call recorded, and a
// call that can be held open so the test sees a run in progress.
#pragma once

#include <QFuture>
#include <QPromise>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/sync/sync_exchange.h"

namespace morvane::test {

class FakeSyncExchange final : public SyncExchange {
public:
    enum class Kind { push, pull, history, live, floor, media };

    struct Call {
        Kind kind;
        QString token;
        bool full = false;      // pushes only
        PullOptions options{};  // pulls only
        HistoryCursor cursor{};  // history pages only
    };

    // One scripted answer; a call with none scripted answers {ok, "Pushed"} or {ok, "Synced"}, no
    // further history page, a live push taken, or a floor that did not change. A live push is
    // taken when the result is ok.
    struct Answer {
        // A floor pull answers `result.changed`.
        SyncResult result = SyncResult{.ok = true, .message = {}, .restored = false, .changed = false};
        // A history page answers this cursor.
        std::optional<HistoryCursor> nextHistory{};
        // Thrown as std::runtime_error with this text instead of answering.
        std::optional<QString> error{};
        // The call waits, once recorded, until the test calls `release`.
        bool hold = false;
        // Run just before the call answers, as the real exchange's own writes are (the push
        // moving "last_push_ms", the pull storing records).
        std::function<void()> effect{};
    };

    void answerPush(Answer answer) { m_pushes.push_back(std::move(answer)); }
    void answerPull(Answer answer) { m_pulls.push_back(std::move(answer)); }
    void answerHistory(Answer answer) { m_history.push_back(std::move(answer)); }
    void answerLive(Answer answer) { m_live.push_back(std::move(answer)); }
    void answerFloor(Answer answer) { m_floor.push_back(std::move(answer)); }
    // What the next `takePendingHistory` gives, as a restoring pull would leave it.
    void leaveHistory(HistoryCursor cursor) { m_pendingHistory = cursor; }

    QCoro::Task<SyncResult> push(QString token, bool full) override;
    QCoro::Task<SyncResult> pull(QString token, PullOptions options) override;
    std::optional<HistoryCursor> takePendingHistory() override { return std::exchange(m_pendingHistory, std::nullopt); }
    QCoro::Task<std::optional<HistoryCursor>> pullHistoryPage(QString token, HistoryCursor cursor) override;
    QCoro::Task<bool> pushLive(QString token) override;
    QCoro::Task<bool> pullFloor(QString token) override;
    QCoro::Task<> flushDeferredMedia(QString token) override;

    const std::vector<Call>& calls() const { return m_calls; }
    int count(Kind kind) const;
    // Some call is held open.
    bool holding() const { return !m_held.empty(); }
    // Lets the call held longest go on; it answers once the event loop runs.
    void release();

private:
    QCoro::Task<SyncResult> answer(Answer answer);

    std::deque<Answer> m_pushes;
    std::deque<Answer> m_pulls;
    std::deque<Answer> m_history;
    std::deque<Answer> m_live;
    std::deque<Answer> m_floor;
    std::optional<HistoryCursor> m_pendingHistory;
    std::vector<Call> m_calls;
    std::deque<std::shared_ptr<QPromise<void>>> m_held;
};

}  // namespace morvane::test
