// The server program as a shop starts it, with its default folder and a send command of its own:
// the code goes to the command, the folder an earlier start left open is closed, and the files in
// it are the user's alone.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/testing/recording_command.h"
#include "server/testing/server_process.h"

namespace morvane::server {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

mode_t permissionsOf(const fs::path& path) {
    struct stat held {};
    EXPECT_EQ(stat(path.c_str(), &held), 0) << path;
    return held.st_mode & 0777;
}

TEST(ServerProgramSendsTest, ItsOtpGoesToTheShopsCommandAndItsFilesAreItsUsersAlone) {
    char pattern[] = "/tmp/morvane-server-home-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    const fs::path data = fs::path(pattern) / "data";
    // As an earlier version left its folder, open to others and under its earlier name: the
    // server carries it over into the counter's folder, whatever it holds, and closes it.
    const fs::path earlier = data / "morvane" / "back-office";
    const fs::path folder = data / "MorvanePOS" / "back-office";
    fs::create_directories(earlier);
    chmod(earlier.c_str(), 0755);
    std::ofstream(earlier / "notes.txt") << "kept by an earlier version";
    testing::RecordingCommand command;
    {
        testing::ServerProcess server({"--port=0", "--send-command", command.program()}, {"XDG_DATA_HOME=" + data.string()});
        EXPECT_TRUE(server.said().back().ends_with("or by OTP, sent to the phone.")) << server.said().back();
        httplib::Client client("127.0.0.1", server.port());
        const auto started = client.Post("/api/trial_otp_start", Json{{"country_code", "91"}, {"mobile", "9876543210"}}.dump(),
                                          "application/json");
        ASSERT_TRUE(started);
        ASSERT_EQ(started->status, 200) << started->body;
        std::istringstream lines(command.arguments());
        std::string to, text;
        std::getline(lines, to);
        std::getline(lines, text);
        EXPECT_EQ(to, "+919876543210");
        const std::string code = text.substr(0, 6);
        ASSERT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << text;
        const auto in = client.Post("/api/trial_activate",
                                    Json{{"country_code", "91"}, {"mobile", "9876543210"}, {"otp", code},
                                         {"shop_name", "Sharma Kirana"}, {"business_type", "grocery"}}
                                        .dump(),
                                    "application/json");
        ASSERT_TRUE(in);
        EXPECT_EQ(in->status, 200) << in->body;
    }
    EXPECT_EQ(permissionsOf(folder), 0700u);
    EXPECT_TRUE(fs::exists(folder / "notes.txt"));
    EXPECT_FALSE(fs::exists(data / "morvane"));
    // Killed, the server leaves its WAL and shared-memory files beside the database.
    for (const char* name : {"server.sqlite", "server.sqlite-wal", "server.sqlite-shm"}) {
        ASSERT_TRUE(fs::exists(folder / name)) << name;
        EXPECT_EQ(permissionsOf(folder / name), 0600u) << name;
    }
    fs::remove_all(pattern);
}

}  // namespace
}  // namespace morvane::server
