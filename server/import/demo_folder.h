// What the demo back office kept in its folder, read as it wrote it: the accounts and sessions of
// state.json, each shop's synced records of sync.json, the bill series of invoice_numbers.json,
// the staff logins of staff.json, and the order tokens, guests' QR orders and waiting print jobs
// of token_numbers.json, qr_orders.json and print_relay.json.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace morvane::server {

struct DemoAccountRow {
    std::int64_t id = 0;
    std::string username;
    std::string mobile;  // "+919876543210"; empty for the password account
    std::string shopName;
    std::string businessType;
    bool profilePending = false;
    bool hasPassword = false;  // the password account, whose password the demo made anew at each start
};

struct DemoSessionRow {
    std::int64_t account = 0;
    std::int64_t row = 0;
    std::string tokenSha256;  // hexadecimal, as the server keeps its own sessions
    std::string deviceId, deviceName, platform, appVersion;
    std::int64_t createdMs = 0;
    std::int64_t lastSeenMs = 0;
};

struct DemoFolder {
    std::vector<DemoAccountRow> accounts;
    std::vector<DemoSessionRow> sessions;
    nlohmann::ordered_json syncShops = nlohmann::ordered_json::object();     // account id → its document
    nlohmann::ordered_json billSeries = nlohmann::ordered_json::object();    // account id → {"last", "released"}
    nlohmann::ordered_json staff = nlohmann::ordered_json::array();          // {"account", "phone", "display_name", "role", "is_active"}
    nlohmann::ordered_json tokenSeries = nlohmann::ordered_json::object();   // account id → {"day", "last"}
    nlohmann::ordered_json qrOrders = nlohmann::ordered_json::array();       // {"id", "account", "order_no", …, "session_id"}
    nlohmann::ordered_json qrVisits = nlohmann::ordered_json::array();       // {"id", "account", "session_no", "status", …}
    nlohmann::ordered_json printJobs = nlohmann::ordered_json::array();      // {"id", "account", "kind", "client_key", "payload"}
};

// Reads the folder; a missing file beside state.json reads as none (a demo that never synced, took
// no order), a missing state.json or any file that cannot be read or understood throws
// std::runtime_error naming it, so a damaged file is never taken for an empty one.
DemoFolder readDemoFolder(const std::filesystem::path& folder);

// "2026-01-05T10:00:00Z", a time in UTC as the demo wrote it, in epoch milliseconds; 0 for anything else.
std::int64_t epochMsOfIso(const std::string& text);

}  // namespace morvane::server
