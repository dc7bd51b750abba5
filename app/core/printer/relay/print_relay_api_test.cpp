// The relay client against the stand-in server: what a sending counter posts, how each reply
// becomes a result, and the pending list and acknowledgements of a printing counter.
#include "core/printer/relay/print_relay_api.h"

#include <gtest/gtest.h>

#include "tests/support/fake_back_office.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/started_task.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::ScriptedReply;

// Each test gets its own server, clock and token. Tests script the server's reply first and then
// run a call to its end through test::finish.
class PrintRelayApiTest : public ::testing::Test {
protected:
    PrintRelayApiTest() { server.becomeBackOffice(); }

    PrintRelayApi api(StaffRole role = StaffRole::waiter) {
        // Captures the fixture, not a copy of the token, so a test can change token and the next
        // call sees the new value.
        return PrintRelayApi({.token = [this] { return token; },
                              .role = [role] { return std::optional<StaffRole>(role); },
                              .http = HttpClient({.timers = &timers})});
    }
    // The id and number are fixed because the default key "bill-b1-INV/9" is built from them; the
    // fixed time keeps the bill free of the clock.
    static Bill bill() {
        Bill b;
        b.id = "b1";
        b.billNo = "INV/9";
        b.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
        return b;
    }
    PrintJobResult sendBill(std::optional<QString> key = std::nullopt) {
        return test::finish(api().sendBill(bill(), Shop{.name = "Ganesh"}, "customer", key));
    }
    // Dereferences the last recorded request, so it may be used only after something was posted.
    Json lastJob() const { return server.lastRequestTo("/api/print_relay")->json(); }

    test::FakeBackOffice server;
    test::FakeTimerSource timers;
    std::optional<QString> token = QStringLiteral("tok");
};

TEST_F(PrintRelayApiTest, OnlyWaitersAndCashiersSendAndOnlyTheFirstFourRolesPrint) {
    for (StaffRole role : kStaffRoles) {
        SCOPED_TRACE(staffRoleName(role).toStdString());
        const bool sends = role == StaffRole::waiter || role == StaffRole::cashier;
        EXPECT_EQ(api(role).sendsToCounterPrinter(), sends);
        // The kitchen role is the one that neither sends nor prints; the others do exactly one of
        // the two.
        EXPECT_EQ(api(role).printsRelayJobs(), !sends && role != StaffRole::kitchen);
    }
    // Builds its own client because the fixture's api() always supplies a role, and this case
    // needs none at all.
    const PrintRelayApi unreadable({.token = [] { return std::optional<QString>(); },
                                    .role = [] { return std::optional<StaffRole>(); }});
    EXPECT_FALSE(unreadable.sendsToCounterPrinter());
    EXPECT_FALSE(unreadable.printsRelayJobs());
}

TEST_F(PrintRelayApiTest, ABillGoesOutWithItsKeyTokenAndPayload) {
    server.on("POST", "/api/print_relay", ScriptedReply::json(200, {{"ok", true}, {"job_id", 41}}));
    const PrintJobResult result = sendBill();
    // The server's numeric id 41 comes back as the text "41".
    EXPECT_EQ(result, (PrintJobResult{.jobId = "41", .status = PrintJobStatus::completed,
                                      .message = "Sent to the counter printer"}));
    const test::RecordedRequest request = *server.lastRequestTo("/api/print_relay");
    // The one token travels in two headers, and both are checked.
    EXPECT_EQ(request.header("Authorization"), "Bearer tok");
    EXPECT_EQ(request.header("X-Api-Token"), "tok");
    EXPECT_EQ(request.header("Accept"), "application/json");
    // The client replaces the request's header list with its Accept entry, so this also shows that
    // the content type survives that.
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    const Json job = request.json();
    EXPECT_EQ(job["kind"], "bill");
    EXPECT_EQ(job["client_key"], "bill-b1-INV/9");
    EXPECT_EQ(job["payload"]["bill"]["billNo"], "INV/9");
    EXPECT_EQ(job["payload"]["shop"]["name"], "Ganesh");
    EXPECT_EQ(job["payload"]["copyType"], "customer");
}

TEST_F(PrintRelayApiTest, ClientKeysAreTrimmedAndCut) {
    server.on("POST", "/api/print_relay", ScriptedReply::json(200, {{"ok", true}}));
    sendBill(QString(100, QLatin1Char('k')));
    // 100 characters go in and 80 come out.
    EXPECT_EQ(lastJob()["client_key"], std::string(80, 'k'));
    sendBill(QStringLiteral("   "));
    // Three spaces trim to nothing, which counts as no key and brings back the default one.
    EXPECT_EQ(lastJob()["client_key"], "bill-b1-INV/9");
}

TEST_F(PrintRelayApiTest, RepliesBecomeResults) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        PrintJobResult expected;
    };
    // The cases follow the order of the checks in post() backwards: a refusal object with and
    // without texts, JSON of another kind, and a body that is no JSON. The first has status 200,
    // so it also shows that the status alone does not make a success.
    const Case cases[] = {
        {"refused with a reason", ScriptedReply::json(200, {{"ok", false}, {"message", "Printer busy"}, {"error", "duplicate"}}),
         PrintJobResult::failure("Printer busy", "duplicate")},
        {"refused without one", ScriptedReply::json(401, {{"ok", false}}),
         PrintJobResult::failure("Could not reach the printer phone", "")},
        {"JSON but no object", ScriptedReply::json(500, Json::array()),
         PrintJobResult::failure("Could not reach the printer phone", "http")},
        {"an HTML error page", ScriptedReply::text(502, "<html>Bad gateway</html>"),
         PrintJobResult::failure("Could not reach the printer phone. Check the internet.", "network")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reply is scripted anew on each round, as each case needs a different answer to the
        // same POST.
        server.on("POST", "/api/print_relay", c.reply);
        EXPECT_EQ(sendBill(), c.expected);
    }
}

TEST_F(PrintRelayApiTest, WithoutATokenNothingIsSent) {
    // A token that is present but empty, not a missing one, so the test covers the emptiness check
    // as well.
    token = QString();
    EXPECT_EQ(sendBill(), PrintJobResult::failure("Sign in again to send this to the printer.", "no_token"));
    EXPECT_TRUE(test::finish(api().pending()).empty());
    test::finish(api().ack(5));
    // Checked after a send, a fetch and an acknowledgement, so it proves that none of the three
    // reached the server.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(PrintRelayApiTest, AServerThatNeverAnswersTimesOut) {
    // A held reply is received by the server but not answered, which leaves the call waiting on
    // its timeout.
    server.on("POST", "/api/print_relay", ScriptedReply{.status = 200, .body = "{}", .held = true});
    test::StartedTask<PrintJobResult> call(api().sendBill(bill(), {}, "customer", std::nullopt));
    // The clock may move only once the request has arrived; advancing earlier could pass the time
    // before the call is waiting on it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldCount() > 0; }));
    // 20 000 ms is the 20 s limit that post() sets. The fake clock makes the test pass without a
    // real wait.
    timers.advance(20'000);
    EXPECT_EQ(call.result().code, "network");
}

TEST_F(PrintRelayApiTest, AKitchenTicketCarriesItsSlipAndReplacementLinesOnlyWhenGiven) {
    server.on("POST", "/api/print_relay", ScriptedReply::json(200, {{"ok", true}, {"job_id", "7"}}));
    KitchenTicketRequest request{.guestCount = 4, .ticket = {.id = "k1", .kotNumber = 3}, .tableLabel = "T2",
                                 .waiterName = "Ravi", .orderType = "DINE-IN", .stationName = "Bar"};
    // This server sends its id as text, the other form that the client accepts.
    EXPECT_EQ(test::finish(api().sendKot(request)).jobId, "7");
    Json job = lastJob();
    EXPECT_EQ(job["client_key"], "kot-k1-3");
    const std::vector<std::string> keys = {"kot", "tableLabel", "shopName", "waiterName", "guestCount",
                                           "orderType", "stationName", "tokenNo", "voidSlip"};
    std::vector<std::string> sent;
    for (const auto& [key, value] : job["payload"].items()) sent.push_back(key);
    // Compares names and order. The JSON type keeps insertion order, and the absence of "lines",
    // "movedFrom" and "ticketNo" proves that the optional keys stay out when they are not set.
    EXPECT_EQ(sent, keys);
    EXPECT_TRUE(job["payload"]["tokenNo"].is_null());

    // The same request is sent again with the optional values filled in, so the difference in the
    // payload comes from them alone.
    request.linesOverride = QList<KotTicketLine>{{.name = "Tea", .quantity = 1}};
    request.tokenNo = QStringLiteral("12");
    test::finish(api().sendKot(request));
    job = lastJob();
    EXPECT_EQ(job["payload"]["lines"][0]["name"], "Tea");
    EXPECT_EQ(job["payload"]["tokenNo"], "12");
}

TEST_F(PrintRelayApiTest, PendingKeepsOnlyObjectsOfAGoodReply) {
    // The bare 3 between two objects has to be dropped, which leaves two jobs and moves the one
    // with id "8" to index 1.
    server.on("GET", "/api/print_relay",
              ScriptedReply::json(200, {{"ok", true}, {"jobs", {{{"id", 7}}, 3, {{"id", "8"}}}}}));
    const std::vector<Json> jobs = test::finish(api(StaffRole::manager).pending());
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1]["id"], "8");
    // The list is well formed, but "ok" is false, so its job must not be handed on for printing.
    server.on("GET", "/api/print_relay", ScriptedReply::json(200, {{"ok", false}, {"jobs", {{{"id", 7}}}}}));
    EXPECT_TRUE(test::finish(api(StaffRole::manager).pending()).empty());
}

TEST_F(PrintRelayApiTest, AnAcknowledgementPostsTheIdAndSkipsNonPositiveOnes) {
    // Answers with an error on purpose: the second acknowledgement below must still finish
    // normally.
    server.on("POST", "/api/print_relay", ScriptedReply::text(500, "down"));
    test::finish(api(StaffRole::owner).ack(0));
    // Has to be checked before the next call, which does post.
    EXPECT_TRUE(server.requests().isEmpty());
    test::finish(api(StaffRole::owner).ack(12));
    EXPECT_EQ(lastJob(), (Json{{"ack", 12}}));
}

}  // namespace
}  // namespace morvane
