// One counter of the shop as the back office sees it: its session, its cursor of the shop's
// changes, and its calls over HTTP with the bodies and headers the program sends, each timed.
#pragma once

#include <httplib.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/server/shop_load.h"

namespace morvane::bench {

class BenchCounter final {
public:
    BenchCounter(int port, std::string token, int counter, std::int64_t dayOneMs);

    CounterLoad& load() { return m_load; }
    // Another server process of the same database answers it from now on.
    void moveTo(int port);

    // Each returns the milliseconds the call took, from sending to the whole reply; throws
    // std::runtime_error on anything but 200.
    // A push with the push id the program sends; none for a bulk load, whose replies are not kept.
    double push(Json body, const std::string& pushId = {});
    // One pull of the changes after the counter's cursor, as the program makes between pushes.
    double pull();
    // The next bill number of the shop's series, for a bill rung online.
    double nextNumber(std::string& billNo);
    // Pulls until the server has no more changes for it.
    void catchUp();

private:
    Json call(const char* method, const std::string& path, const std::string& body, const std::string& pushId, double& ms);

    std::unique_ptr<httplib::Client> m_http;
    std::string m_token;
    CounterLoad m_load;
    std::int64_t m_cursor = 0;
    std::int64_t m_lastSyncMs = 0;
    bool m_morePending = false;  // the last pull was a full page
};

// The milliseconds one timed call took.
double millisecondsSince(std::int64_t startNs);
std::int64_t nowNs();

}  // namespace morvane::bench
