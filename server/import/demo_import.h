// The demo back office's shops moved into the server's database once, so that a shop that tried
// the program on the demo carries on: its accounts under the ids its counters know, every
// signed-in counter still signed in and pulling from where it stood, every record at its version,
// each product's stock, the pictures, the answers to pushes a counter may still retry, the bill
// series with every number it handed out, the staff logins, and the order tokens, guests' QR
// orders and print jobs still waiting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/import/demo_folder.h"

namespace morvane::server {

class Database;

struct DemoImportSummary {
    int shops = 0;
    int sessions = 0;
    int records = 0;
    int qrOrders = 0;
    int printJobs = 0;  // still waiting for the shop's printing counter
    std::string passwordUsername;  // the demo's password account, whose password must be made anew; empty when none
    std::vector<std::string> notes;  // what was mended on the way, one line each
};

// Writes everything in one transaction: all of it lands or none. Throws std::runtime_error when
// the database already holds a shop (the demo moves only into a new database) and an SqlError
// when the database refuses, nothing then written.
DemoImportSummary importDemo(Database& database, const DemoFolder& demo, std::int64_t nowMs);

}  // namespace morvane::server
