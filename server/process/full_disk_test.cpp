// The server program on SQLite while its disk fills up under pushes of bills: a push that finds no
// room is refused as a full disk and keeps nothing, every push it answered with 200 is there after
// a kill and a restart with the numbers it told, the database passes its integrity check, and once
// room is made the same push goes through without a restart.
#include <gtest/gtest.h>

#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "server/accounts/secrets.h"
#include "server/process/process_calls.h"
#include "server/storage/sqlite_connection.h"
#include "server/testing/server_process.h"
#include "tests/support/build_folder_path.h"

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;
using testing::Backend;
using testing::ServerProcess;
using testing::TestDatabase;
using testing::databaseArgument;
using testing::signedIn;

constexpr int kRounds = 4;
constexpr int kBillsPerPush = 12;
constexpr int kMostRoom = 400'000;  // bytes of room each round starts with, at most

// The disk of the database's folder, whose room a test sets and takes away.
class FillingDisk final {
public:
    explicit FillingDisk(const TestDatabase& database)
        : m_folder(std::filesystem::path(database.url().target).parent_path().string() + "/"),
          m_room(std::filesystem::temp_directory_path() / ("morvane-disk-room-" + randomHex(6))) {}
    ~FillingDisk() { std::filesystem::remove(m_room); }

    void leaveRoom(long bytes) const { std::ofstream(m_room) << bytes; }
    void makeRoomWithoutEnd() const { std::filesystem::remove(m_room); }

    // What the server's process needs to find its disk so.
    std::vector<std::string> environment() const {
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        // The disk's library comes before the sanitizer's runtime, which otherwise refuses to start.
        return {"LD_PRELOAD=" + test::buildFolderPath(MORVANE_FULL_DISK_PRELOAD), "MORVANE_FULL_DISK_FOLDER=" + m_folder,
                "MORVANE_FULL_DISK_ROOM=" + m_room.string(),
                "ASAN_OPTIONS=" + std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0"};
    }

private:
    std::string m_folder;
    std::filesystem::path m_room;
};

Json billsOfPush(const std::string& pushId) {
    Json bills = Json::array();
    for (int b = 0; b < kBillsPerPush; ++b)
        bills.push_back({{"id", pushId + "-b" + std::to_string(b)},
                         {"bill_no", "INV-A1B2-" + std::to_string(1000 + b)},
                         {"total", 10 * (b + 1)},
                         {"note", std::string(1500, static_cast<char>('a' + b))},  // enough to fill pages
                         {"base_version", 0},
                         {"updated_at_ms", 1'767'225'600'000},
                         {"created_at_ms", 1'767'225'600'000}});
    return bills;
}

TEST(FullDiskTest, APushThatFindsNoRoomIsRefusedAsSuchAndTheDatabaseKeepsEveryAnsweredBill) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 dice(seed);
    const TestDatabase database(Backend::sqlite);
    const FillingDisk disk(database);
    std::map<std::string, std::string> answered;  // bill id → the number the server told
    std::string token;
    {
        ServerProcess server({databaseArgument(database), "--port=0"}, disk.environment());
        httplib::Client client("127.0.0.1", server.port());
        const auto [username, password] = server.passwordSignIn();
        const auto in = client.Post("/api/login", Json{{"username", username}, {"password", password}}.dump(), "application/json");
        ASSERT_TRUE(in && in->status == 200) << (in ? in->body : "no answer");
        token = Json::parse(in->body)["token"];

        const auto pushed = [&](const std::string& pushId) {
            httplib::Headers headers = signedIn(token);
            headers.emplace("X-Sync-Push-Id", pushId);
            return client.Post("/api/sync_push", headers, Json{{"push_id", pushId}, {"bills", billsOfPush(pushId)}}.dump(),
                               "application/json");
        };
        const auto keepAnswer = [&](const std::string& body) {
            const Json reply = Json::parse(body);
            for (const Json& rename : reply["bill_renames"]) answered[rename["id"]] = rename["to"];
        };
        int pushes = 0;
        for (int round = 0; round < kRounds; ++round) {
            const long room = std::uniform_int_distribution<long>(0, kMostRoom)(dice);
            SCOPED_TRACE("round " + std::to_string(round) + " with " + std::to_string(room) + " bytes of room");
            disk.leaveRoom(room);
            std::string refused;
            for (int tries = 0; refused.empty(); ++tries) {
                ASSERT_LT(tries, 200) << "the disk never filled";
                std::string pushId(1, 'p');
                pushId += std::to_string(++pushes);
                const auto reply = pushed(pushId);
                ASSERT_TRUE(reply) << "no answer";
                if (reply->status == 200) {
                    keepAnswer(reply->body);
                    continue;
                }
                ASSERT_EQ(reply->status, 507) << reply->body;
                const Json body = Json::parse(reply->body);
                EXPECT_EQ(body["code"], "DISK_FULL");
                EXPECT_EQ(body["error"], "The server's disk is full: nothing was saved");
                refused = pushId;
            }
            // Room is made: the push the counter kept goes through as it is, without a restart.
            disk.makeRoomWithoutEnd();
            const auto again = pushed(refused);
            ASSERT_TRUE(again && again->status == 200) << (again ? again->body : "no answer");
            keepAnswer(again->body);
        }
        server.kill();
    }

    {
        SqliteConnection sql(database.url().target);
        EXPECT_EQ(sql.exec("PRAGMA integrity_check").at(0).text(0), "ok");
    }
    ServerProcess server({databaseArgument(database), "--port=0"});
    httplib::Client client("127.0.0.1", server.port());
    const auto snapshot = client.Get("/api/sync_pull?since_ms=0&media=meta", signedIn(token));
    ASSERT_TRUE(snapshot && snapshot->status == 200);
    std::map<std::string, std::string> stored;
    std::set<long> sequence;
    const Json pulled = Json::parse(snapshot->body);
    for (const Json& bill : pulled["bills"]) {
        const std::string number = bill["bill_no"];
        stored[bill["id"]] = number;
        EXPECT_TRUE(sequence.insert(std::stol(number.substr(number.rfind('/') + 1))).second) << number << " is on two bills";
    }
    ASSERT_FALSE(answered.empty());
    for (const auto& [id, number] : answered) EXPECT_EQ(stored[id], number) << "the answered bill " << id;
    // Only what was answered is there, and a refused push took no number with it.
    EXPECT_EQ(stored.size(), answered.size());
    ASSERT_FALSE(sequence.empty());
    EXPECT_EQ(*sequence.rbegin(), static_cast<long>(stored.size()));
}

}  // namespace
}  // namespace morvane::server
