/*
 * Reads a folder of JSON files into one DemoFolder. The state file comes first and is required;
 * its accounts and sessions become typed rows. The other files are optional and stay JSON, checked
 * only in their outer shape, and one that is absent leaves its field at the empty default.
 * Failures are thrown as errors that name the file.
 */
#include "server/import/demo_folder.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace morvane::server {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kStateVersion = 1;

// The document in `file`; none when there is no such file.
std::optional<Json> documentIn(const std::filesystem::path& file) {
    std::error_code missing;
    if (!std::filesystem::exists(file, missing)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A file that exists but cannot be opened leaves the stream failed and is reported here.
    if (!in.good() && !in.eof()) throw std::runtime_error(file.string() + " cannot be read");
    // Parsing without exceptions gives a discarded value for bad text, an empty file included, so
    // the error below can name the file.
    Json document = Json::parse(bytes.str(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) throw std::runtime_error(file.string() + " is not a JSON object");
    return document;
}

// A missing member and one that is no string, such as null, both read as empty text.
std::string textOr(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Only id and username must be there: at() throws without them, and readDemoFolder adds the file's
// name. The password hash itself is not kept, only whether there was one.
DemoAccountRow accountOf(const Json& json) {
    return {.id = json.at("id").get<std::int64_t>(),
            .username = json.at("username").get<std::string>(),
            .mobile = textOr(json, "mobile"),
            .shopName = textOr(json, "shop_name"),
            .businessType = textOr(json, "business_type"),
            .profilePending = json.value("profile_pending", false),
            .hasPassword = !textOr(json, "password_hash").empty()};
}

// A session needs its account and token hash; a time missing or unreadable becomes 0.
DemoSessionRow sessionOf(const Json& json) {
    return {.account = json.at("account").get<std::int64_t>(),
            .row = json.value("row", std::int64_t{0}),
            .tokenSha256 = json.at("token_sha256").get<std::string>(),
            .deviceId = textOr(json, "device_id"),
            .deviceName = textOr(json, "device_name"),
            .platform = textOr(json, "platform"),
            .appVersion = textOr(json, "app_version"),
            .createdMs = epochMsOfIso(textOr(json, "created_at")),
            .lastSeenMs = epochMsOfIso(textOr(json, "last_seen_at"))};
}

}  // namespace

std::int64_t epochMsOfIso(const std::string& text) {
    std::tm parts{};
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &parts.tm_year, &parts.tm_mon, &parts.tm_mday, &parts.tm_hour,
                    &parts.tm_min, &parts.tm_sec) != 6)
        return 0;
    // tm counts years from 1900 and months from 0: 2026-01-05 becomes year 126, month 0, day 5.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    // timegm takes the parts as UTC whatever the machine's zone: 2026-01-05T10:00:00Z gives
    // 1767607200000.
    return static_cast<std::int64_t>(timegm(&parts)) * 1000;
}

DemoFolder readDemoFolder(const std::filesystem::path& folder) {
    const std::filesystem::path stateFile = folder / "state.json";
    const std::optional<Json> state = documentIn(stateFile);
    if (!state) throw std::runtime_error(stateFile.string() + " is not there: no demo back office kept its state here");
    DemoFolder read;
    // Whatever goes wrong in here, the version check included, is caught below and thrown again
    // with the file's name.
    try {
        if (state->at("version").get<int>() != kStateVersion) throw std::runtime_error("a version this server does not know");
        for (const Json& account : state->at("accounts")) read.accounts.push_back(accountOf(account));
        for (const Json& session : state->at("sessions")) read.sessions.push_back(sessionOf(session));
    } catch (const std::exception& error) {
        throw std::runtime_error(stateFile.string() + " is not a state file of the demo back office (" + error.what() + ")");
    }
    const std::filesystem::path syncFile = folder / "sync.json";
    if (const std::optional<Json> sync = documentIn(syncFile)) {
        // The default stands in only for an absent key; "shops": null stays null and is refused
        // below.
        const Json shops = sync->value("shops", Json::object());
        if (!shops.is_object()) throw std::runtime_error(syncFile.string() + " holds no shops");
        read.syncShops = shops;
    }
    const std::filesystem::path numbersFile = folder / "invoice_numbers.json";
    // The whole document is the series by account, and documentIn has already made sure it is an
    // object.
    if (const std::optional<Json> numbers = documentIn(numbersFile)) read.billSeries = *numbers;
    const std::filesystem::path staffFile = folder / "staff.json";
    if (const std::optional<Json> staff = documentIn(staffFile)) {
        read.staff = staff->value("staff", Json::array());
        if (!read.staff.is_array()) throw std::runtime_error(staffFile.string() + " holds no staff list");
    }
    const std::filesystem::path tokensFile = folder / "token_numbers.json";
    if (const std::optional<Json> tokens = documentIn(tokensFile)) read.tokenSeries = *tokens;
    const std::filesystem::path ordersFile = folder / "qr_orders.json";
    if (const std::optional<Json> orders = documentIn(ordersFile)) {
        // Either list may be absent and reads as empty; one present in another form is refused.
        read.qrOrders = orders->value("orders", Json::array());
        read.qrVisits = orders->value("visits", Json::array());
        if (!read.qrOrders.is_array() || !read.qrVisits.is_array())
            throw std::runtime_error(ordersFile.string() + " holds no list of orders and visits");
    }
    const std::filesystem::path relayFile = folder / "print_relay.json";
    if (const std::optional<Json> relay = documentIn(relayFile)) {
        read.printJobs = relay->value("jobs", Json::array());
        if (!read.printJobs.is_array()) throw std::runtime_error(relayFile.string() + " holds no list of print jobs");
    }
    return read;
}

}  // namespace morvane::server
