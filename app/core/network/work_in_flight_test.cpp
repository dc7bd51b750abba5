/*
 * Checks what endWorkInFlight does to coroutines stopped at different waits: a job on the worker
 * pool, a turn of the event loop, and an HTTP call the fake server holds open. The coroutine
 * writes its progress through a pointer, so a test can tell how far it got even when it ends in an
 * exception. Two tests end the work while a coroutine is under way; the last ends it with nothing
 * running and then expects both coroutines to finish normally.
 */
#include "core/network/work_in_flight.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QtTest/QTest>

#include <qcoro/qcorofuture.h>

#include <chrono>
#include <utility>

#include "core/network/http_client.h"
#include "core/network/http_transport_error.h"
#include "core/utils/next_turn.h"
#include "core/utils/worker_thread.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/started_task.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::FakeBackOffice;
using test::ScriptedReply;
using test::StartedTask;

// Waits for a job on the pool, then, as a push does, sends what the job made.
QCoro::Task<int> encodeThenSend(HttpClient client, bool* sent) {
    const int encoded = co_await runOnWorker([] { return 41; });
    *sent = true;
    HttpRequest status{.path = "/api/status", .timeout = 10s};
    const HttpResponse response = co_await client.send(std::move(status));
    co_return encoded + response.status;
}

TEST(WorkInFlightTest, ACallerWaitingForAJobResumesBeforeItReturnsAndItsNextCallEnds) {
    FakeBackOffice server;
    server.becomeBackOffice();
    // The held reply gives the call no answer to finish with, so only endWorkInFlight can end it,
    // and it ends in an error.
    server.on("GET", "/api/status", ScriptedReply{.held = true});
    bool sent = false;
    StartedTask<int> push(encodeThenSend(HttpClient(), &sent));

    endWorkInFlight();

    EXPECT_TRUE(sent) << "the caller was left waiting for its job";
    // Fatal on failure, so result() below is asked only of a finished task.
    ASSERT_TRUE(push.done()) << "the call it sent after the job is still in flight";
    EXPECT_THROW(push.result(), HttpTransportError);
    EXPECT_FALSE(HttpClient::callsInFlight());
}

// As a push does between two of its lists: lets the event loop turn, then sends.
QCoro::Task<int> breatheThenSend(HttpClient client, int* turns) {
    co_await NextTurn();
    ++*turns;
    co_await NextTurn();
    ++*turns;
    HttpRequest status{.path = "/api/status", .timeout = 10s};
    const HttpResponse response = co_await client.send(std::move(status));
    co_return response.status;
}

TEST(WorkInFlightTest, ACallerLettingTheEventLoopTurnGoesOnBeforeItReturnsAndNeverAgainAfter) {
    FakeBackOffice server;
    server.becomeBackOffice();
    server.on("GET", "/api/status", ScriptedReply{.held = true});
    int turns = 0;
    StartedTask<int> push(breatheThenSend(HttpClient(), &turns));
    EXPECT_EQ(turns, 0) << "a turn is no turn when it resumes the caller at once";

    endWorkInFlight();

    EXPECT_EQ(turns, 2) << "the caller was left waiting for a turn of the event loop";
    ASSERT_TRUE(push.done());
    EXPECT_THROW(push.result(), HttpTransportError);
    // A resume still queued would run here and raise the count above 2.
    QCoreApplication::processEvents();
    EXPECT_EQ(turns, 2) << "the turns it was resumed from came again";
}

TEST(WorkInFlightTest, WithNothingInFlightItReturnsAndLaterWorkRunsAsBefore) {
    endWorkInFlight();

    FakeBackOffice server;
    server.becomeBackOffice();
    server.on("GET", "/api/status", ScriptedReply::text(200, "up"));
    bool sent = false;
    StartedTask<int> push(encodeThenSend(HttpClient(), &sent));
    // 41 from the job plus status 200: both halves of the coroutine ran.
    EXPECT_EQ(push.result(), 241);

    int turns = 0;
    StartedTask<int> breathing(breatheThenSend(HttpClient(), &turns));
    EXPECT_EQ(breathing.result(), 200);
    EXPECT_EQ(turns, 2);
}

}  // namespace
}  // namespace morvane
