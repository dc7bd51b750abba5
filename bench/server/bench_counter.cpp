#include "bench/server/bench_counter.h"

#include <chrono>
#include <stdexcept>


namespace morvane::bench {

namespace {

constexpr std::int64_t kChangesPerPull = 1'000;  // the server's page of changes

httplib::Headers sessionHeaders(const std::string& token, const std::string& pushId) {
    httplib::Headers headers{{"Authorization", "Bearer " + token}, {"X-Api-Token", token}};
    if (!pushId.empty()) headers.emplace("X-Sync-Push-Id", pushId);
    return headers;
}

// Keep-alive spares later calls the cost of connecting, and without Nagle's delay small requests
// leave at once; both would otherwise show up in the timings.
std::unique_ptr<httplib::Client> clientOf(int port) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    client->set_read_timeout(std::chrono::minutes(5));
    return client;
}

}  // namespace

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double millisecondsSince(std::int64_t startNs) { return static_cast<double>(nowNs() - startNs) / 1e6; }

BenchCounter::BenchCounter(int port, std::string token, int counter, std::int64_t dayOneMs)
    : m_http(clientOf(port)), m_token(std::move(token)), m_load(counter, dayOneMs) {}

// Only the connection is replaced: token, cursor and load stay, so the next pull goes on from
// where the last one ended.
void BenchCounter::moveTo(int port) { m_http = clientOf(port); }

Json BenchCounter::call(const char* method, const std::string& path, const std::string& body, const std::string& pushId,
                        double& ms) {
    const std::int64_t start = nowNs();
    const httplib::Result reply = std::string_view(method) == "GET"
                                      ? m_http->Get(path, sessionHeaders(m_token, pushId))
                                      : m_http->Post(path, sessionHeaders(m_token, pushId), body, "application/json");
    // The clock stops before the status check and the parsing, so neither counts as call time.
    ms = millisecondsSince(start);
    if (!reply || reply->status != 200)
        throw std::runtime_error(path + " was refused: " + (reply ? std::to_string(reply->status) + " " + reply->body.substr(0, 400)
                                                                  : httplib::to_string(reply.error())));
    return Json::parse(reply->body);
}

double BenchCounter::push(Json body, const std::string& pushId) {
    if (!pushId.empty()) body["push_id"] = pushId;
    double ms = 0;
    const Json reply = call("POST", "/api/sync_push", body.dump(), pushId, ms);
    m_load.takeVersions(reply);
    return ms;
}

double BenchCounter::pull() {
    std::string path = "/api/sync_pull?since_ms=" + std::to_string(m_lastSyncMs);
    if (m_cursor > 0) path += "&cursor=" + std::to_string(m_cursor);
    path += "&media=meta&include_images=1";
    double ms = 0;
    const Json reply = call("GET", path, {}, {}, ms);
    // A whole snapshot has no events; a missing key of a const object must not be read by [].
    static const Json kNoEvents = Json::array();
    const auto found = reply.find("events");
    const Json& events = found != reply.end() ? *found : kNoEvents;
    m_load.takePulledEvents(events);
    // With 2,500 changes waiting, pulls bring 1,000, 1,000 and 500, and the third clears the flag.
    // Exactly 1,000 costs one more, empty pull.
    m_morePending = events.is_array() && static_cast<std::int64_t>(events.size()) >= kChangesPerPull;
    // The cursor never moves back, even if a reply names a lower one.
    if (reply.contains("next_cursor")) m_cursor = std::max(m_cursor, reply["next_cursor"].get<std::int64_t>());
    if (reply.contains("server_time_ms")) m_lastSyncMs = reply["server_time_ms"].get<std::int64_t>();
    return ms;
}

double BenchCounter::nextNumber(std::string& billNo) {
    double ms = 0;
    billNo = call("POST", "/api/invoice_number", Json{{"action", "next"}}.dump(), {}, ms).at("bill_no").get<std::string>();
    return ms;
}

void BenchCounter::catchUp() {
    // Pulls at least once, because m_morePending tells only how the previous pull ended.
    do pull();
    while (m_morePending);
}

}  // namespace morvane::bench
