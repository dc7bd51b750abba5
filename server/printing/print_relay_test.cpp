/*
 * Runs the print relay's HTTP contract on each storage backend, through a rig that signs up a shop
 * with a printing counter and signs in a second counter under the same phone number. Jobs are
 * posted with the waiter's token, and the printer's token polls and acknowledges them, so most
 * checks compare polls before and after a step. One test counts the rows of the table itself,
 * since a printed job no longer shows in a poll.
 */
#include <gtest/gtest.h>

#include "server/storage/database.h"
#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;
using testing::Answer;
using testing::Backend;
using testing::ServerRig;

class PrintRelayTest : public ::testing::TestWithParam<Backend> {
protected:
    // The sign-up comes first: it creates the account that the waiter's phone then signs in to,
    // which puts both tokens in one shop.
    void SetUp() override {
        printer = rig.signUp("9876543210", "Anand Cafe", "counter-1");
        waiter = rig.signIn("9876543210", "waiter-phone");
    }
    // A job as the waiter's counter posts it.
    Answer send(const std::string& token, const std::string& key, const char* kind = "kot") {
        // The key travels in the payload too, so a test can tell from a polled job which post it
        // came from.
        return rig.post("/api/print_relay",
                        {{"kind", kind}, {"client_key", key}, {"payload", {{"tableLabel", "T4"}, {"key", key}}}}, token);
    }
    Json waiting(const std::string& token) {
        const Answer answer = rig.get("/api/print_relay", token);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method must
        // return the jobs.
        EXPECT_EQ(answer.status, 200) << answer.bytes;
        return answer.body["jobs"];
    }

    ServerRig rig{GetParam()};
    std::string printer, waiter;
};

TEST_P(PrintRelayTest, AJobWaitsForThePrintingCounterUntilItIsAcknowledged) {
    const Answer sent = send(waiter, "kot-t4-1");
    ASSERT_EQ(sent.status, 200) << sent.bytes;
    ASSERT_TRUE(sent.body["job_id"].is_number_integer());
    const Json jobs = waiting(printer);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]["id"], sent.body["job_id"]);
    EXPECT_EQ(jobs[0]["kind"], "kot");
    EXPECT_EQ(jobs[0]["payload"], (Json{{"tableLabel", "T4"}, {"key", "kot-t4-1"}}));

    EXPECT_EQ(rig.post("/api/print_relay", {{"ack", sent.body["job_id"]}}, printer).status, 200);
    EXPECT_TRUE(waiting(printer).empty());
    // The waiter's retry of a post whose reply it lost prints nothing twice.
    EXPECT_EQ(send(waiter, "kot-t4-1").body["job_id"], sent.body["job_id"]);
    // The acknowledged job is still known by its key, yet finding it again must not put it back
    // among the waiting ones.
    EXPECT_TRUE(waiting(printer).empty());
}

TEST_P(PrintRelayTest, ARetriedPostIsTheSameJob) {
    const Answer sent = send(waiter, "bill-b1-INV/25-26/0001", "bill");
    const Answer again = send(waiter, "bill-b1-INV/25-26/0001", "bill");
    EXPECT_EQ(again.body["job_id"], sent.body["job_id"]);
    // Equal ids alone would not show that no second job was queued; the count does.
    EXPECT_EQ(waiting(printer).size(), 1u);
}

TEST_P(PrintRelayTest, APollTakesTheOldestWaitingJobsAndTheRestComeNext) {
    // Ten more than one poll returns, so the list is cut at 50 and kot-51 to kot-60 are left for
    // the next.
    for (int i = 1; i <= 60; ++i) send(waiter, "kot-" + std::to_string(i));
    const Json first = waiting(printer);
    ASSERT_EQ(first.size(), 50u);
    EXPECT_EQ(first[0]["payload"]["key"], "kot-1");
    EXPECT_EQ(first[49]["payload"]["key"], "kot-50");
    // A poll takes nothing off the list. Without these acknowledgements the second poll would
    // begin at kot-1 again.
    for (const Json& job : first) rig.post("/api/print_relay", {{"ack", job["id"]}}, printer);
    const Json rest = waiting(printer);
    ASSERT_EQ(rest.size(), 10u);
    EXPECT_EQ(rest[0]["payload"]["key"], "kot-51");
}

TEST_P(PrintRelayTest, AnotherShopNeitherSeesNorAcknowledgesTheJobs) {
    const Answer sent = send(waiter, "kot-t4-1");
    const std::string stranger = rig.signUp("9123456780", "Sagar Hotel", "counter-9");
    EXPECT_TRUE(waiting(stranger).empty());
    // Acknowledging another shop's job answers 200 all the same, so only the printer's next poll
    // shows that it had no effect.
    EXPECT_EQ(rig.post("/api/print_relay", {{"ack", sent.body["job_id"]}}, stranger).status, 200);
    EXPECT_EQ(waiting(printer).size(), 1u);
    // Its own job of the same key is its own.
    const Answer own = send(stranger, "kot-t4-1");
    ASSERT_EQ(own.status, 200);
    // Were the key looked up across shops, this post would find the first shop's job and the
    // stranger's poll would stay empty.
    EXPECT_EQ(waiting(stranger).size(), 1u);
    EXPECT_EQ(waiting(printer).size(), 1u);
}

TEST_P(PrintRelayTest, PrintedJobsAreForgottenAfterTwoDays) {
    const Answer old = send(waiter, "kot-old");
    rig.post("/api/print_relay", {{"ack", old.body["job_id"]}}, printer);
    // 259,200,000 ms, three days: one day past the limit.
    rig.advanceClock(3LL * 24 * 3'600'000);
    const Answer next = send(waiter, "kot-next");
    rig.post("/api/print_relay", {{"ack", next.body["job_id"]}}, printer);
    // No count can be -1, so a read that never ran cannot pass for a result.
    std::int64_t kept = -1;
    rig.server().database().read([&](SqlConnection& sql) {
        kept = sql.exec("SELECT COUNT(*) FROM print_jobs").front().integer(0);
    });
    // The row left is kot-next, acknowledged as well but recent: age decides, not the
    // acknowledgement alone.
    EXPECT_EQ(kept, 1);
}

TEST_P(PrintRelayTest, Refusals) {
    struct Case {
        const char* name;
        Json body;
        int status;
        const char* error;
    };
    // Each body has one fault and is otherwise well formed, so the error code can be traced to
    // that fault.
    const Case cases[] = {
        {"a receipt of another kind", {{"kind", "label"}, {"client_key", "k"}, {"payload", Json::object()}}, 400, "bad_kind"},
        {"no client key", {{"kind", "bill"}, {"client_key", ""}, {"payload", Json::object()}}, 400, "bad_key"},
        {"a client key too long", {{"kind", "bill"}, {"client_key", std::string(81, 'k')}, {"payload", Json::object()}}, 400,
         "bad_key"},
        {"nothing to print", {{"kind", "bill"}, {"client_key", "k"}, {"payload", "text"}}, 400, "bad_payload"},
        {"an acknowledgement of no number", {{"ack", "7"}}, 400, "bad_request"},
        {"a payload too large", {{"kind", "bill"}, {"client_key", "k"}, {"payload", {{"note", std::string(3 << 20, 'x')}}}}, 413,
         "too_large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = rig.post("/api/print_relay", c.body, waiter);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body["error"], c.error);
        // The message need only be text; its wording can change without touching this test.
        EXPECT_TRUE(answer.body["message"].is_string());
    }
    EXPECT_EQ(send("not-a-session", "k").status, 401);
    EXPECT_EQ(rig.get("/api/print_relay", "not-a-session").status, 401);
    // None of the refused posts left a job behind in the waiter's shop.
    EXPECT_TRUE(waiting(printer).empty());
}

INSTANTIATE_TEST_SUITE_P(Databases, PrintRelayTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
