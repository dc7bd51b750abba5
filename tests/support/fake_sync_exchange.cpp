/*
 * Plays a server conversation from queues of scripted answers, one queue for each kind of call
 * that can be scripted. A call is recorded first, then takes the oldest answer of its kind, and
 * the shared `answer` coroutine carries it out.
 */
#include "tests/support/fake_sync_exchange.h"

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <stdexcept>

namespace morvane::test {

namespace {

FakeSyncExchange::Answer next(std::deque<FakeSyncExchange::Answer>& answers, const char* fallback) {
    // With nothing scripted the call succeeds, so a test only queues the answers it cares about.
    if (answers.empty()) return {.result = {.ok = true, .message = QString::fromLatin1(fallback)}};
    FakeSyncExchange::Answer answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

}  // namespace

QCoro::Task<SyncResult> FakeSyncExchange::push(QString token, bool full) {
    m_calls.push_back({.kind = Kind::push, .token = token, .full = full});
    return answer(next(m_pushes, "Pushed"));
}

QCoro::Task<SyncResult> FakeSyncExchange::pull(QString token, PullOptions options) {
    m_calls.push_back({.kind = Kind::pull, .token = token, .options = options});
    return answer(next(m_pulls, "Synced"));
}

QCoro::Task<std::optional<HistoryCursor>> FakeSyncExchange::pullHistoryPage(QString token, HistoryCursor cursor) {
    m_calls.push_back({.kind = Kind::history, .token = token, .cursor = cursor});
    Answer page = next(m_history, "");
    // Copied out before `page` is moved into `answer`, which returns only the sync result and not
    // the cursor.
    const std::optional<HistoryCursor> cursorAfter = page.nextHistory;
    co_await answer(std::move(page));
    co_return cursorAfter;
}

QCoro::Task<bool> FakeSyncExchange::pushLive(QString token) {
    m_calls.push_back({.kind = Kind::live, .token = token});
    try {
        co_return (co_await answer(next(m_live, ""))).ok;
    } catch (const std::exception&) {
        // A live push never fails its caller.
    }
    co_return false;
}

QCoro::Task<bool> FakeSyncExchange::pullFloor(QString token) {
    m_calls.push_back({.kind = Kind::floor, .token = token});
    const SyncResult result = co_await answer(next(m_floor, ""));
    co_return result.changed;
}

QCoro::Task<> FakeSyncExchange::flushDeferredMedia(QString token) {
    m_calls.push_back({.kind = Kind::media, .token = token});
    co_return;
}

QCoro::Task<SyncResult> FakeSyncExchange::answer(Answer answer) {
    if (answer.hold) {
        // The promise is shared by this waiting call and the queue, so it stays alive after
        // `release` drops the queue's entry.
        auto gate = std::make_shared<QPromise<void>>();
        gate->start();
        m_held.push_back(gate);
        co_await gate->future();
    }
    // The effect runs after the hold and before the throw, so a scripted failure can still leave
    // writes behind, like a run that breaks off halfway.
    if (answer.effect) answer.effect();
    if (answer.error) throw std::runtime_error(answer.error->toStdString());
    co_return answer.result;
}

int FakeSyncExchange::count(Kind kind) const {
    return static_cast<int>(std::ranges::count(m_calls, kind, &Call::kind));
}

void FakeSyncExchange::release() {
    if (m_held.empty()) return;
    const std::shared_ptr<QPromise<void>> gate = std::move(m_held.front());
    m_held.pop_front();
    gate->finish();
}

}  // namespace morvane::test
