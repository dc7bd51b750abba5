// The server program killed with SIGKILL while counters push bills numbered offline: every push
// it answered is there after a restart, each bill with the number it was told, no number on two
// bills, and no gap in the series, since a number is taken only with the bill it names.
#include <gtest/gtest.h>

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "server/process/process_calls.h"
#include "server/testing/server_process.h"

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;
using testing::Backend;
using testing::ServerProcess;
using testing::TestDatabase;
using testing::databaseArgument;
using testing::signedIn;

constexpr int kRounds = 3;
constexpr int kCounters = 4;
constexpr int kBillsPerPush = 3;

class KillDuringPushTest : public ::testing::TestWithParam<Backend> {};

TEST_P(KillDuringPushTest, NoAnsweredBillIsLostAndNoNumberIsGivenTwice) {
    // The trace prints the seed on a failure. It fixes only when each kill falls due, not how the
    // threads interleave, so the same seed need not repeat a run exactly.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 dice(seed);
    // Outlives the rounds: each server starts on what the last kill left, so damage from an early
    // round would still show at the end.
    const TestDatabase database(GetParam());
    std::string token;
    std::mutex mutex;
    std::map<std::string, std::string> answered;  // bill id → the number the server told, guarded by mutex

    for (int round = 0; round < kRounds; ++round) {
        ServerProcess server({databaseArgument(database), "--port=0"});
        // Only the first round signs in. The later servers, and the last one, must accept the same
        // token after a kill.
        if (token.empty()) {
            const auto [username, password] = server.passwordSignIn();
            httplib::Client client("127.0.0.1", server.port());
            const auto in = client.Post("/api/login", Json{{"username", username}, {"password", password}}.dump(), "application/json");
            ASSERT_TRUE(in && in->status == 200) << (in ? in->body : "no answer");
            token = Json::parse(in->body)["token"];
        }
        // Counted over all four counters together, so the kill may come after the very first
        // answer or some pushes into the round.
        const int killAfter = std::uniform_int_distribution<int>(1, 12)(dice);
        int acknowledged = 0;  // guarded by mutex
        std::condition_variable acknowledgedMore;
        std::vector<std::thread> counters;
        for (int c = 0; c < kCounters; ++c)
            counters.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", server.port());
                // There is no stop flag: a counter pushes until a call gets no reply, which the
                // kill brings about.
                for (int n = 0;; ++n) {
                    std::string pushId(1, 'r');
                    // The round is part of the id, as in r1c2n5, so no push of a later round
                    // passes for a retry of an earlier one.
                    pushId += std::to_string(round) + "c" + std::to_string(c) + "n" + std::to_string(n);
                    Json bills = Json::array();
                    // Push 5 of counter 2 carries INV-C002-1015 to INV-C002-1017. Since n starts
                    // at 0 in each round, the same offline numbers come back under new ids, and
                    // the server has to give them numbers of their own.
                    for (int b = 0; b < kBillsPerPush; ++b)
                        bills.push_back({{"id", pushId + "b" + std::to_string(b)},
                                         {"bill_no", "INV-C00" + std::to_string(c) + "-" + std::to_string(1000 + n * kBillsPerPush + b)},
                                         {"total", 10 * (b + 1)},
                                         {"base_version", 0},
                                         {"updated_at_ms", 1'767'225'600'000}});
                    httplib::Headers headers = signedIn(token);
                    headers.emplace("X-Sync-Push-Id", pushId);
                    const auto reply = client.Post("/api/sync_push", headers, Json{{"push_id", pushId}, {"bills", bills}}.dump(),
                                                   "application/json");
                    // Without a reply the counter cannot know whether the push was stored, so
                    // nothing is recorded and the test accepts either outcome.
                    if (!reply) return;  // killed
                    ASSERT_EQ(reply->status, 200) << reply->body;
                    const Json body = Json::parse(reply->body);
                    std::lock_guard lock(mutex);
                    // Noted under the same lock as the count, so once the count reaches killAfter
                    // the numbers of those answers are already in the map.
                    for (const Json& rename : body["bill_renames"]) answered[rename["id"]] = rename["to"];
                    ++acknowledged;
                    acknowledgedMore.notify_all();
                }
            });
        {
            std::unique_lock lock(mutex);
            ASSERT_TRUE(acknowledgedMore.wait_for(lock, std::chrono::minutes(1), [&] { return acknowledged >= killAfter; }));
        }
        // The kill must come before the joins, as the counters stop only when their server is
        // gone. They are still pushing at this moment, so it can strike in the middle of a push.
        server.kill();
        for (std::thread& counter : counters) counter.join();
    }

    ServerProcess server({databaseArgument(database), "--port=0"});
    httplib::Client client("127.0.0.1", server.port());
    const auto snapshot = client.Get("/api/sync_pull?since_ms=0&media=meta&include_images=1", signedIn(token));
    ASSERT_TRUE(snapshot && snapshot->status == 200);
    std::map<std::string, std::string> stored;
    std::set<std::string> numbers;
    const Json pulled = Json::parse(snapshot->body);
    for (const Json& bill : pulled["bills"]) {
        stored[bill["id"]] = bill["bill_no"];
        // insert reports false for a number already seen, which names the second bill that carries
        // it.
        EXPECT_TRUE(numbers.insert(bill["bill_no"].get<std::string>()).second) << bill["bill_no"] << " is on two bills";
    }
    ASSERT_FALSE(answered.empty());
    // Checked in this direction only: a push stored just before the kill may have lost its reply,
    // so stored can hold more bills than answered. A lost bill reads as an empty number and fails
    // like a changed one.
    for (const auto& [id, number] : answered) EXPECT_EQ(stored[id], number) << "the answered bill " << id;
    // The series runs from 1 to the count of bills stored: a number taken by a push the kill cut
    // short went with its bills.
    std::set<long> sequence;
    for (const std::string& number : numbers) sequence.insert(std::stol(number.substr(number.rfind('/') + 1)));
    // With 9 bills stored, nine different numbers from 1 to 9 leave no place for a gap.
    EXPECT_EQ(sequence.size(), stored.size());
    EXPECT_EQ(*sequence.begin(), 1);
    EXPECT_EQ(*sequence.rbegin(), static_cast<long>(stored.size()));
}

INSTANTIATE_TEST_SUITE_P(Backends, KillDuringPushTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
