// A backup taken by the program's own command while four counters push, restored whole into a
// new database: every push answered before the backup began is in it, every push in it is whole,
// and its bill numbers run without a gap, as one moment of the shop's database would hold them.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "server/process/process_calls.h"
#include "server/testing/program_calls.h"
#include "server/testing/server_process.h"

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;
using testing::Backend;
using testing::ServerProcess;
using testing::TestDatabase;

constexpr int kCounters = 4;
constexpr int kBillsPerPush = 3;
// At 3 bills a push, at least 24 bills are stored before the backup starts.
constexpr int kPushesBeforeBackup = 8;

class BackupDuringPushTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/morvane-server-backup-XXXXXX";
        // mkdtemp writes the final name over the X's, so the pattern has to be a writable array.
        ASSERT_TRUE(mkdtemp(pattern));
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::filesystem::path m_folder;
};

// Two sets of push ids bound what the backup may hold: the pushes answered before it began must be
// in it, and nothing outside those answered by the end may be. A push answered while the backup
// ran may fall on either side, but never in part.
TEST_P(BackupDuringPushTest, TheBackupHoldsOneMomentOfTheShopAndIsRestoredWhole) {
    const TestDatabase live(GetParam());
    const std::string backup = (m_folder / "shop.backup").string();
    std::string token;
    std::set<std::string> answeredBeforeBackup;  // push ids
    std::set<std::string> answeredInAll;
    {
        ServerProcess server({testing::databaseArgument(live), "--port=0"});
        httplib::Client signIn("127.0.0.1", server.port());
        token = testing::signInToken(signIn, server);
        ASSERT_FALSE(token.empty());

        std::mutex mutex;
        std::condition_variable answeredMore;
        std::set<std::string> answered;  // guarded by mutex
        // Atomic because the counters read it without taking the mutex.
        std::atomic<bool> pushing{true};
        std::vector<std::thread> counters;
        for (int c = 0; c < kCounters; ++c)
            counters.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", server.port());
                // The flag is read between pushes only, so a push under way still gets its answer
                // and is recorded before its thread ends.
                for (int n = 0; pushing; ++n) {
                    const std::string pushId = std::string("c").append(std::to_string(c)).append("n").append(std::to_string(n));
                    httplib::Headers headers = testing::signedIn(token);
                    headers.emplace("X-Sync-Push-Id", pushId);
                    // Offline numbers move on by 3 with each push, from 1000 to 1003 to 1006, so a
                    // counter does not repeat its own.
                    const Json body{{"push_id", pushId},
                                    {"bills", testing::offlineBills(pushId, c, 1000 + n * kBillsPerPush, kBillsPerPush)}};
                    const auto reply = client.Post("/api/sync_push", headers, body.dump(), "application/json");
                    // A failed ASSERT leaves this lambda only: that counter stops, while the
                    // others go on.
                    ASSERT_TRUE(reply && reply->status == 200) << (reply ? reply->body : httplib::to_string(reply.error()));
                    // Locked only after the reply, so the counters really push at the same time.
                    std::lock_guard lock(mutex);
                    answered.insert(pushId);
                    answeredMore.notify_all();
                }
            });
        {
            std::unique_lock lock(mutex);
            // The predicate is checked before waiting too, so answers that came before this point
            // are not missed.
            ASSERT_TRUE(answeredMore.wait_for(lock, std::chrono::minutes(1),
                                              [&] { return answered.size() >= std::size_t{kPushesBeforeBackup}; }));
            // Copied under the lock and before the backup is started; that order is what lets the
            // test demand each of these pushes from the backup.
            answeredBeforeBackup = answered;
        }
        std::string said;
        const int status = testing::runProgram({testing::databaseArgument(live), "backup", backup}, said);
        // Cleared only after the backup command has returned, so the counters keep pushing for as
        // long as it runs.
        pushing = false;
        for (std::thread& counter : counters) counter.join();
        ASSERT_EQ(status, 0) << said;
        EXPECT_NE(said.find("Backed up"), std::string::npos) << said;
        // Read without the lock, as the threads that wrote to it have been joined.
        answeredInAll = answered;
    }
    // Without a push answered after the first copy, the test would pass without having tried a
    // backup under load.
    ASSERT_GT(answeredInAll.size(), answeredBeforeBackup.size()) << "no push went on while the backup was taken";

    const TestDatabase restored(GetParam());
    std::string said;
    ASSERT_EQ(testing::runProgram({testing::databaseArgument(restored), "restore", backup}, said), 0) << said;
    ServerProcess server({testing::databaseArgument(restored), "--port=0"});
    httplib::Client client("127.0.0.1", server.port());
    // No new sign-in is made: the token from the first server must hold on the restored database
    // too.
    const std::map<std::string, std::string> bills = testing::pulledBills(client, token);

    std::map<std::string, int> billsOfPush;
    // The id is cut at its last b, so c2n5b1 counts for the push c2n5.
    for (const auto& [id, number] : bills) ++billsOfPush[id.substr(0, id.rfind('b'))];
    // A push missing from the backup reads as 0 here and fails. The lookup also adds it to the
    // map, so the next loop reports it again.
    for (const std::string& push : answeredBeforeBackup) EXPECT_EQ(billsOfPush[push], kBillsPerPush) << "the answered push " << push;
    for (const auto& [push, count] : billsOfPush) {
        EXPECT_EQ(count, kBillsPerPush) << "the push " << push << " is there in part";
        EXPECT_TRUE(answeredInAll.contains(push)) << push;
    }
    std::set<long> sequence;
    for (const auto& [id, number] : bills) sequence.insert(std::stol(number.substr(number.rfind('/') + 1)));
    // As many different numbers as bills, the lowest 1 and the highest that same count, leave room
    // for neither a gap nor a repeat: 30 bills must be numbered 1 to 30.
    EXPECT_EQ(sequence.size(), bills.size());
    EXPECT_EQ(*sequence.begin(), 1);
    EXPECT_EQ(*sequence.rbegin(), static_cast<long>(bills.size()));
}

// A file that is no backup of this server is refused, and the database it was to replace stays.
TEST_P(BackupDuringPushTest, ARestoreOfAFileThatIsNoBackupIsRefusedAndChangesNothing) {
    const TestDatabase database(GetParam());
    std::string token;
    {
        // The block stops this server before the restore runs on its database.
        ServerProcess server({testing::databaseArgument(database), "--port=0"});
        httplib::Client client("127.0.0.1", server.port());
        token = testing::signInToken(client, server);
        httplib::Headers headers = testing::signedIn(token);
        headers.emplace("X-Sync-Push-Id", "only");
        const Json body{{"push_id", "only"}, {"bills", testing::offlineBills("only", 1, 1, 1)}};
        const auto reply = client.Post("/api/sync_push", headers, body.dump(), "application/json");
        ASSERT_TRUE(reply && reply->status == 200);
    }
    const std::filesystem::path notABackup = m_folder / "notes.txt";
    // The temporary stream closes at the end of the statement, so the text is on file before the
    // program opens it.
    std::ofstream(notABackup) << "the shop's notes, not a database\n";
    std::string said;
    EXPECT_NE(testing::runProgram({testing::databaseArgument(database), "restore", notABackup.string()}, said), 0);
    // The program's own prefix shows that it reported the refusal itself; a crash would also give
    // a nonzero status.
    EXPECT_NE(said.find("morvane-server: "), std::string::npos) << said;
    ServerProcess server({testing::databaseArgument(database), "--port=0"});
    httplib::Client client("127.0.0.1", server.port());
    EXPECT_EQ(testing::pulledBills(client, token).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Backends, BackupDuringPushTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
