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
#include <vector>

#include "core/sync/sync_exchange.h"

namespace morvane::test {

class FakeSyncExchange final : public SyncExchange {
public:
    enum class Kind { push, pull };

    struct Call {
        Kind kind;
        QString token;
        bool full = false;      // pushes only
        PullOptions options{};  // pulls only
    };

    // One scripted answer; a call with none scripted answers {ok, "Pushed"} or {ok, "Synced"}.
    struct Answer {
        SyncResult result = SyncResult{.ok = true, .message = {}, .restored = false, .changed = false};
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

    QCoro::Task<SyncResult> push(QString token, bool full) override;
    QCoro::Task<SyncResult> pull(QString token, PullOptions options) override;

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
    std::vector<Call> m_calls;
    std::deque<std::shared_ptr<QPromise<void>>> m_held;
};

}  // namespace morvane::test
