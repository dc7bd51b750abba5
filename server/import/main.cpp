// Moves the demo back office's shops into a new database of the server, once: every account,
// signed-in counter, synced record and bill number, so that a shop that tried the program on the
// demo carries on with the server. The demo's folder is only read.
//
// Usage: morvane-server-import-demo --database sqlite:FILE|postgresql://... DEMO_FOLDER
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "server/import/demo_import.h"
#include "server/storage/database.h"
#include "server/storage/schema_migrations.h"

namespace {

constexpr const char* kUsage = "usage: morvane-server-import-demo --database sqlite:FILE|postgresql://... DEMO_FOLDER";

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace morvane::server;
    std::optional<DatabaseUrl> url;
    std::string folder;
    bool understood = true;
    for (int i = 1; i < argc && understood; ++i) {
        const std::string argument = argv[i];
        if (argument == "--database" && i + 1 < argc)
            url = DatabaseUrl::parse(argv[++i]);
        else if (argument.starts_with("--database="))
            url = DatabaseUrl::parse(argument.substr(11));
        else if (folder.empty() && !argument.starts_with("--"))
            folder = argument;
        else
            understood = false;
    }
    if (!understood || !url || folder.empty()) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    try {
        const DemoFolder demo = readDemoFolder(folder);
        Database database(*url, 1);
        migrate(database, nowMs());
        const DemoImportSummary moved = importDemo(database, demo, nowMs());
        for (const std::string& note : moved.notes) std::printf("%s.\n", note.c_str());
        std::printf("Moved the demo back office's %d shop(s), %d signed-in counter(s), %d record(s), %d QR order(s) and %d "
                    "print job(s) still to print into the server's database.\n",
                    moved.shops, moved.sessions, moved.records, moved.qrOrders, moved.printJobs);
        if (!moved.passwordUsername.empty())
            std::printf("%s gets a new password from the server's next start with --new-password.\n", moved.passwordUsername.c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "morvane-server-import-demo: %s\n", error.what());
        return 1;
    }
}
