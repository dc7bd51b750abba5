// The back-office server on a database of one test's own, on SQLite or on the test program's
// PostgreSQL, answering on a loopback port; and a caller of its API as the program calls it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/back_office_server.h"

namespace morvane::server::testing {

enum class Backend { sqlite, postgres };

// The two databases the server runs on, for the tables of cases every test of the API runs over.
inline constexpr Backend kBackends[] = {Backend::sqlite, Backend::postgres};
std::string backendName(Backend backend);

// One part of a multipart form; a file when it has a file name.
struct FormField {
    std::string name;
    std::string content;
    std::string fileName;
    std::string contentType;
};

struct Answer {
    int status = 0;
    nlohmann::ordered_json body;  // null when the reply was not JSON
    std::string bytes;
    std::string retryAfter;  // the "Retry-After" header; empty when none
};

// A database of its own for one test: a file in a temporary folder, or a new database on the
// shared PostgreSQL.
class TestDatabase final {
public:
    explicit TestDatabase(Backend backend);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;
    const DatabaseUrl& url() const { return m_url; }

private:
    DatabaseUrl m_url;
    std::string m_folder;
};

struct RigOptions {
    // Another rig whose database this one shares, as a second server process of one shop does.
    const class ServerRig* sharing = nullptr;
    std::function<void(ServerConfig&)> adjust;  // changes to the configuration the rig starts with
};

class ServerRig final {
public:
    explicit ServerRig(Backend backend, RigOptions options = {});
    ~ServerRig();
    ServerRig(const ServerRig&) = delete;
    ServerRig& operator=(const ServerRig&) = delete;

    Answer post(const std::string& path, const nlohmann::ordered_json& body, const std::string& token = {},
                const std::string& pushId = {}) const;
    Answer postRaw(const std::string& path, const std::string& body) const;
    Answer postForm(const std::string& path, const std::vector<FormField>& fields, const std::string& token = {}) const;
    Answer get(const std::string& path, const std::string& token = {}) const;

    // Every line the server said, in order.
    std::vector<std::string> said() const;
    // The last OTP the server told for the number "+91" + `national`; empty when none.
    std::string otpFor(const std::string& national) const;
    // The rest of the last line the server said that starts with `prefix`; empty when none.
    std::string saidAfter(const std::string& prefix) const;
    // Signs up a new shop by OTP and returns the session token.
    std::string signUp(const std::string& national, const std::string& shopName = "Sharma Kirana",
                       const std::string& deviceId = "device-1");
    // Signs the account of `national` in by OTP on another device and returns its session token.
    std::string signIn(const std::string& national, const std::string& deviceId);

    void advanceClock(std::int64_t ms) { m_now += ms; }
    std::int64_t nowMs() const { return m_now; }
    BackOfficeServer& server() { return *m_server; }
    const TestDatabase& database() const { return *m_database; }

private:
    std::shared_ptr<TestDatabase> m_database;
    std::atomic<std::int64_t> m_now{1'767'225'600'000};  // 1 January 2026, 00:00 UTC
    mutable std::mutex m_mutex;
    std::vector<std::string> m_said;  // guarded by m_mutex
    std::unique_ptr<BackOfficeServer> m_server;
    std::thread m_serving;
};

}  // namespace morvane::server::testing
