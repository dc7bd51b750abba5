/*
 * Runs a back-office server inside the test program, on a thread of its own, and calls it over
 * loopback HTTP. The rig hands the server a clock and a line sink that point back into itself:
 * m_now, which a test moves on, and m_said, where the sign-up and sign-in helpers find the OTP the
 * server told. Replies of any status come back as an Answer. A call throws when no reply came,
 * while signUp and signIn also throw on anything but 200.
 */
#include "server/testing/server_rig.h"

#include <httplib.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "server/testing/private_postgres.h"

namespace morvane::server::testing {

namespace {

Answer answerOf(const httplib::Result& result) {
    if (!result) throw std::runtime_error("no answer from the server: " + httplib::to_string(result.error()));
    // Parsing without exceptions marks a body that is not JSON as discarded; it becomes null
    // below, and bytes still holds the reply as it came.
    Answer answer{result->status, nlohmann::ordered_json::parse(result->body, nullptr, false), result->body,
                  result->get_header_value("Retry-After")};
    if (answer.body.is_discarded()) answer.body = nullptr;
    return answer;
}

// The token goes in both headers; an empty token or push id sends no header at all, which is how a
// call without a session is made.
httplib::Headers tokenHeaders(const std::string& token, const std::string& pushId) {
    httplib::Headers headers;
    if (!token.empty()) {
        headers.emplace("Authorization", "Bearer " + token);
        headers.emplace("X-Api-Token", token);
    }
    if (!pushId.empty()) headers.emplace("X-Sync-Push-Id", pushId);
    return headers;
}

}  // namespace

std::string backendName(Backend backend) { return backend == Backend::sqlite ? "SQLite" : "PostgreSQL"; }

TestDatabase::TestDatabase(Backend backend) {
    if (backend == Backend::postgres) {
        m_url = {SqlDialect::postgres, sharedPostgres().newDatabase()};
        return;
    }
    char pattern[] = "/tmp/morvane-server-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
    m_folder = pattern;
    m_url = {SqlDialect::sqlite, m_folder + "/server.sqlite"};
}

TestDatabase::~TestDatabase() {
    // An empty m_folder means PostgreSQL, where there is no folder to remove; the database stays
    // on the shared server.
    if (m_folder.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

// With sharing set, backend goes unused and both rigs hold the same TestDatabase, which lasts
// until the last of them is gone.
ServerRig::ServerRig(Backend backend, RigOptions options)
    : m_database(options.sharing ? options.sharing->m_database : std::make_shared<TestDatabase>(backend)) {
    ServerConfig config;
    config.port = 0;
    config.database = m_database->url();
    config.threads = 8;
    config.plainHttp = true;
    config.dataFolder = std::filesystem::temp_directory_path();
    // Comes after the defaults, so a test can override any of them.
    if (options.adjust) options.adjust(config);
    // Both callbacks use this rig's members; m_now, m_mutex and m_said are declared before
    // m_server, so they are destroyed after it.
    m_server = std::make_unique<BackOfficeServer>(
        config, [this] { return m_now.load(); },
        [this](const std::string& line) {
            std::lock_guard lock(m_mutex);
            m_said.push_back(line);
            // What went wrong inside the server is shown beside the test that met it.
            if (!line.starts_with("OTP for")) std::fprintf(stderr, "server: %s\n", line.c_str());
        });
    m_serving = std::thread([this] { m_server->serve(); });
    // A stop that comes before the serving loop runs is lost, and the join after it would wait for
    // good (a test that never calls the server ends that soon): the rig is ready once it answers.
    httplib::Client client("127.0.0.1", m_server->port());
    client.Get("/api/status");
}

ServerRig::~ServerRig() {
    // serve has to return before the join can; destroying a thread still joinable would end the
    // test program.
    m_server->stop();
    m_serving.join();
}

Answer ServerRig::post(const std::string& path, const nlohmann::ordered_json& body, const std::string& token,
                       const std::string& pushId) const {
    httplib::Client client("127.0.0.1", m_server->port());
    return answerOf(client.Post(path.c_str(), tokenHeaders(token, pushId), body.dump(), "application/json"));
}

Answer ServerRig::postRaw(const std::string& path, const std::string& body) const {
    // The body goes out as given, so it can be text that does not parse as JSON, which post could
    // not send.
    httplib::Client client("127.0.0.1", m_server->port());
    return answerOf(client.Post(path.c_str(), body, "application/json"));
}

Answer ServerRig::get(const std::string& path, const std::string& token) const {
    httplib::Client client("127.0.0.1", m_server->port());
    return answerOf(client.Get(path.c_str(), tokenHeaders(token, {})));
}

std::vector<std::string> ServerRig::said() const {
    std::lock_guard lock(m_mutex);
    return m_said;
}

Answer ServerRig::postForm(const std::string& path, const std::vector<FormField>& fields, const std::string& token) const {
    httplib::Client client("127.0.0.1", m_server->port());
    httplib::MultipartFormDataItems items;
    for (const FormField& field : fields) items.push_back({field.name, field.content, field.fileName, field.contentType});
    return answerOf(client.Post(path.c_str(), tokenHeaders(token, {}), items));
}

// For "9000000001", the line "OTP for +91 9000000001: 482913" gives "482913".
std::string ServerRig::otpFor(const std::string& national) const { return saidAfter("OTP for +91 " + national + ": "); }

std::string ServerRig::saidAfter(const std::string& prefix) const {
    std::lock_guard lock(m_mutex);
    // Newest first: after two OTPs for one number, the one told last is returned.
    for (auto line = m_said.rbegin(); line != m_said.rend(); ++line)
        if (line->starts_with(prefix)) return line->substr(prefix.size());
    return {};
}

// otpFor reads the line told during the first call, so the two posts cannot change places. If no
// line was told, an empty OTP is sent.
std::string ServerRig::signUp(const std::string& national, const std::string& shopName, const std::string& deviceId) {
    const Answer started = post("/api/trial_otp_start", {{"country_code", "91"}, {"mobile", national}});
    if (started.status != 200) throw std::runtime_error("the OTP was refused: " + started.bytes);
    const Answer activated = post("/api/trial_activate", {{"country_code", "91"},
                                                          {"mobile", national},
                                                          {"otp", otpFor(national)},
                                                          {"shop_name", shopName},
                                                          {"business_type", "grocery"},
                                                          {"device_id", deviceId},
                                                          {"device_name", "Windows PC"},
                                                          {"platform", "windows"},
                                                          {"app_version", "0.1.0"}});
    if (activated.status != 200) throw std::runtime_error("the sign-up was refused: " + activated.bytes);
    return activated.body["token"].get<std::string>();
}

// The same two steps as signUp, with purpose and mode set to "login" and no shop or device details
// beyond the device's id.
std::string ServerRig::signIn(const std::string& national, const std::string& deviceId) {
    const Answer started = post("/api/trial_otp_start", {{"country_code", "91"}, {"mobile", national}, {"purpose", "login"}});
    if (started.status != 200) throw std::runtime_error("the OTP was refused: " + started.bytes);
    const Answer in = post("/api/trial_activate", {{"country_code", "91"},
                                                   {"mobile", national},
                                                   {"otp", otpFor(national)},
                                                   {"mode", "login"},
                                                   {"device_id", deviceId}});
    if (in.status != 200) throw std::runtime_error("the sign-in was refused: " + in.bytes);
    return in.body["token"].get<std::string>();
}

}  // namespace morvane::server::testing
