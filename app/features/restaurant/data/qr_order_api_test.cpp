// Guest orders and staff rings on the wire: what a signed-in counter sends, how each kind of reply
// reads, that nothing leaves without a session, and the time each call waits for the server.
#include "features/restaurant/data/qr_order_api.h"

#include <gtest/gtest.h>

#include "core/network/http_transport_error.h"

#include "tests/support/account_call_test.h"

namespace morvane {
namespace {

using test::finish;
using Json = nlohmann::ordered_json;

// The base class supplies `http`, `server` and `timers`. The api reads `token` through its
// callback on each call, so a test signs in or out by assigning `token`, and `sessionsEnded`
// counts how often a call signed the counter out.
class QrOrderApiTest : public test::AccountCallTest {
protected:
    std::optional<QString> token = QStringLiteral("tok-1");
    int sessionsEnded = 0;
    QrOrderApi api{{.token = [this] { return token; }, .http = http, .sessionEnded = [this] { ++sessionsEnded; }}};

    // Runs `list` to its end and keeps only the ids, in the order the api gave them; an exception
    // from `list` passes through to the test.
    QList<std::int64_t> listedIds() {
        QList<std::int64_t> ids;
        for (const QrOrder& order : finish(api.list())) ids.append(order.id);
        return ids;
    }
};

// A reply of a gigabyte was read whole before it was parsed.
TEST_F(QrOrderApiTest, AListLargerThanAnyShopsOrdersIsCutOffAsItComesIn) {
    // Spaces between JSON tokens are legal, so this body is well formed and only its size can fail
    // it: 4,194,304 spaces and 31 other bytes, just over the limit.
    const std::string padding(static_cast<std::size_t>(QrOrderApi::kMaxListBytes), ' ');
    server.on("GET", "/api/menu_orders",
              test::ScriptedReply::text(200, QByteArray::fromStdString(R"({"ok":true,"orders":[{"id":1}])" + padding + "}")));
    EXPECT_THROW(finish(api.list()), HttpTransportError);
    // The same order in a short body arrives, which shows that the size alone made the call above
    // throw.
    server.on("GET", "/api/menu_orders", test::ScriptedReply::json(200, {{"ok", true}, {"orders", {{{"id", 1}}}}}));
    EXPECT_EQ(listedIds(), QList<std::int64_t>{1});
}

TEST_F(QrOrderApiTest, TheListReadsOnlyASuccessAndLeavesOutWhatItCannotRead) {
    // The total is text instead of a number, which makes the whole order unreadable although its
    // id is fine.
    const Json badTotal = {{"id", 2}, {"total", "240"}};
    struct Case {
        const char* what;
        test::ScriptedReply reply;
        QList<std::int64_t> ids;
    };
    // In the first row the bare 5 and "x" drop out and order 1 stays; in the second the bad order
    // goes from between two good ones, leaving 1 and 3. From "not ok" on, each body is valid JSON
    // and yet gives an empty list without a throw: a read needs a success status, `ok` as the
    // boolean true and an array under "orders".
    const QList<Case> cases = {
        {"ok", test::ScriptedReply::json(200, {{"ok", true}, {"orders", Json::array({{{"id", 1}}, 5, "x"})}}), {1}},
        {"an unreadable order", test::ScriptedReply::json(200, {{"ok", true}, {"orders", Json::array({{{"id", 1}}, badTotal, {{"id", 3}}})}}), {1, 3}},
        {"camelCase", test::ScriptedReply::json(200, {{"ok", true}, {"orders", Json::array({{{"id", 9}, {"sessionId", 4}}})}}), {9}},
        {"not ok", test::ScriptedReply::json(200, {{"ok", false}, {"orders", Json::array({{{"id", 1}}})}}), {}},
        {"ok as text", test::ScriptedReply::json(200, {{"ok", "true"}, {"orders", Json::array({{{"id", 1}}})}}), {}},
        {"no list", test::ScriptedReply::json(200, {{"ok", true}, {"orders", {{"id", 1}}}}), {}},
        {"500 with JSON", test::ScriptedReply::json(500, {{"ok", true}, {"orders", Json::array({{{"id", 1}}})}}), {}},
        {"a JSON list", test::ScriptedReply::json(200, Json::array({{{"id", 1}}})), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.on("GET", "/api/menu_orders", c.reply);
        EXPECT_EQ(listedIds(), c.ids);
    }
    // Looks at the request of the last case. The token travels twice, as a bearer token and in a
    // header of its own, and both must carry the same text.
    const std::optional<test::RecordedRequest> get = server.lastRequestTo("/api/menu_orders");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->method, "GET");
    EXPECT_TRUE(get->query.isEmpty());
    EXPECT_EQ(get->header("Accept"), "application/json");
    EXPECT_EQ(get->header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(get->header("X-Api-Token"), "tok-1");
    // The cases include a 500, and it must not sign the counter out: that is kept for a 401.
    EXPECT_EQ(sessionsEnded, 0);

    // A body that is not JSON throws, for a read and a write alike, where the 500 with a JSON body
    // above merely read as empty. The caller can so tell a broken answer from a refusal.
    server.on("GET", "/api/menu_orders", test::ScriptedReply::text(502, "<html>Bad gateway</html>"));
    EXPECT_THROW(finish(api.list()), QrOrderReplyError);
    server.on("POST", "/api/menu_orders", test::ScriptedReply::text(502, "<html>Bad gateway</html>"));
    EXPECT_THROW(finish(api.setStatus(1, "done")), QrOrderReplyError);
}

TEST_F(QrOrderApiTest, EachWriteSendsItsBodyAndReadsTheReply) {
    server.on("POST", "/api/menu_orders", test::ScriptedReply::json(200, {{"ok", true}}));
    struct Case {
        std::function<QCoro::Task<bool>()> call;
        Json body;
    };
    // Order ids go out as they are, even the negative -3. Closing a visit without orders must send
    // an empty array, not null or a missing key, and a reset sends the same four keys as a close,
    // with a blank bill number and no orders.
    const QList<Case> cases = {
        {[&] { return api.setStatus(12, "accepted"); }, {{"id", 12}, {"status", "accepted"}}},
        {[&] { return api.setStatus(-3, "done"); }, {{"id", -3}, {"status", "done"}}},
        {[&] { return api.setPaid(12, false); }, {{"id", 12}, {"paid", false}}},
        {[&] { return api.closeSession("B/17", {4, 5}, 3); },
         {{"kind", "close_session"}, {"session_id", 3}, {"bill_no", "B/17"}, {"order_ids", {4, 5}}}},
        {[&] { return api.closeSession("B/18", {}, 3); },
         {{"kind", "close_session"}, {"session_id", 3}, {"bill_no", "B/18"}, {"order_ids", Json::array()}}},
        {[&] { return api.resetSession(8); },
         {{"kind", "reset_session"}, {"session_id", 8}, {"bill_no", ""}, {"order_ids", Json::array()}}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(finish(c.call()));
        const std::optional<test::RecordedRequest> post = server.lastRequestTo("/api/menu_orders");
        ASSERT_TRUE(post);
        // Comparing the dumped text also checks the order of the keys, since ordered_json keeps
        // them as they were inserted.
        EXPECT_EQ(post->json().dump(), c.body.dump());
        EXPECT_EQ(post->header("Accept"), "application/json");
        EXPECT_EQ(post->header("Content-Type"), "application/json");
    }

    // Session ids of 0 and below are refused before anything is sent, so the request count must
    // stay where it was.
    const qsizetype sent = server.requests().size();
    EXPECT_FALSE(finish(api.resetSession(0)));
    EXPECT_FALSE(finish(api.closeSession("B/1", {1}, -1)));
    EXPECT_EQ(server.requests().size(), sent);

    // Three ways to be refused: `ok` is false, the status is a failure although `ok` is true, and
    // the body is an array instead of an object. Each gives false, not an exception.
    for (const test::ScriptedReply& refusal : {test::ScriptedReply::json(200, {{"ok", false}}),
                                               test::ScriptedReply::json(500, {{"ok", true}}),
                                               test::ScriptedReply::json(200, Json::array({true}))}) {
        server.on("POST", "/api/menu_orders", refusal);
        EXPECT_FALSE(finish(api.setPaid(1, true)));
    }
}

TEST_F(QrOrderApiTest, WithoutATokenNothingIsSentAndARefusedTokenEndsTheSession) {
    // No token and an empty one must both count as signed out, for the read and for each kind of
    // write.
    for (const std::optional<QString>& none : {std::optional<QString>(), std::optional<QString>("")}) {
        token = none;
        EXPECT_TRUE(finish(api.list()).isEmpty());
        EXPECT_FALSE(finish(api.setStatus(1, "done")));
        EXPECT_FALSE(finish(api.setPaid(1, true)));
        EXPECT_FALSE(finish(api.closeSession("B/1", {1}, 1)));
        EXPECT_FALSE(finish(api.resetSession(1)));
    }
    EXPECT_TRUE(server.requests().isEmpty());

    token = QStringLiteral("tok-1");
    // This body is HTML, yet the call gives an empty list instead of throwing QrOrderReplyError: a
    // 401 has to be dealt with before the body is parsed.
    server.on("GET", "/api/menu_orders", test::ScriptedReply::text(401, "<html>Sign in</html>"));
    server.on("POST", "/api/menu_orders", test::ScriptedReply::json(401, {{"ok", false}}));
    EXPECT_TRUE(finish(api.list()).isEmpty());
    EXPECT_FALSE(finish(api.setStatus(1, "done")));
    // One for the refused read and one for the refused write.
    EXPECT_EQ(sessionsEnded, 2);
}

TEST_F(QrOrderApiTest, ASlowServerFailsTheListButNotAWrite) {
    test::ScriptedReply slow = test::ScriptedReply::json(200, {{"ok", true}, {"orders", Json::array()}});
    // The server takes the request but keeps this reply back until `releaseHeld`, so only the
    // advanced timers decide when a call gives up.
    slow.held = true;
    server.on("GET", "/api/menu_orders", slow);
    server.on("POST", "/api/menu_orders", slow);

    test::StartedTask<QList<QrOrder>> list(api.list());
    test::StartedTask<bool> write(api.setStatus(4, "done"));
    // Both requests must have reached the server before the time moves; otherwise the steps below
    // would not measure a wait for the reply.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldCount() == 2; }));
    // One millisecond short of the list's 6 s. The next step brings the total to 7,000 ms, past
    // the limit of the list but well inside the 12 s of a write.
    timers.advance(5'999);
    // Lets work that is already due run first, so that a call which gave up too early would show
    // as done here.
    QCoreApplication::processEvents();
    EXPECT_FALSE(list.done());
    timers.advance(1'001);
    EXPECT_THROW(list.result(), HttpTransportError);
    EXPECT_FALSE(write.done());
    // The write is still waiting, so the late reply counts as its success; the list call has
    // already ended.
    server.releaseHeld();
    EXPECT_TRUE(write.result());
}

TEST_F(QrOrderApiTest, ARingPostsItsKindTableAndTicketWithTheSessionToken) {
    server.on("POST", "/api/menu_orders", test::ScriptedReply::json(200, {{"ok", true}}));
    // A ring goes to the same path as the writes, and the server tells it from them by its "kind".
    finish(api.ringStaff("kot_void", "T5", 3));
    const std::optional<test::RecordedRequest> ring = server.lastRequestTo("/api/menu_orders");
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->json(), (Json{{"kind", "kot_void"}, {"table", "T5"}, {"ticket", 3}}));
    EXPECT_EQ(ring->header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(ring->header("X-Api-Token"), "tok-1");
    EXPECT_EQ(ring->header("Content-Type"), "application/json");
}

TEST_F(QrOrderApiTest, WithoutASessionNothingIsSentAndFailuresEndQuietly) {
    for (const std::optional<QString>& none : {std::optional<QString>(), std::optional<QString>("")}) {
        token = none;
        finish(api.ringStaff("kot_new", "T1", 1));
    }
    EXPECT_TRUE(server.requests().isEmpty());

    token = QStringLiteral("tok-1");
    // The same reply would make a write return false; a ring returns nothing, so here only the
    // absence of an exception can be checked.
    server.on("POST", "/api/menu_orders", test::ScriptedReply::json(500, {{"ok", false}}));
    EXPECT_NO_THROW(finish(api.ringStaff("kot_new", "T1", 1)));

    test::ScriptedReply slow = test::ScriptedReply::json(200, {{"ok", true}});
    slow.held = true;
    server.on("POST", "/api/menu_orders", slow);
    test::StartedTask<void> ring(api.ringStaff("kot_ready", "T1", 2));
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldCount() > 0; }));
    // One millisecond short of the ring's 8 s, where it must still be waiting. The single
    // millisecond after it reaches the limit, and the ring then ends normally instead of throwing.
    timers.advance(7'999);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ring.done());
    timers.advance(1);
    EXPECT_NO_THROW(ring.result());
    server.releaseHeld();
}

}  // namespace
}  // namespace morvane
