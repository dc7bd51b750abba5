// The HTTP side of the server: a pool of threads answering calls at once over TLS (or plain HTTP
// on this computer), each body bounded, every answer JSON unless a handler sends bytes.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/http/api_call.h"

namespace httplib {
class Server;
}

namespace morvane::server {

class ApiServer final {
public:
    using Handler = std::function<ApiReply(const ApiCall&)>;

    struct Limits {
        // Connections served at once: a connection kept alive holds its thread between its calls,
        // so this is the counters' connections, not the calls being answered (the database's
        // connections bound those).
        std::size_t threads = 64;
        std::size_t maxBodyBytes = 32 * 1024 * 1024;  // a forced push of a whole shop, pictures aside
    };

    // PEM files: the certificate (with its chain) and its private key.
    struct Tls {
        std::filesystem::path certificate;
        std::filesystem::path key;
    };

    // Plain HTTP without `tls`. Throws std::runtime_error when the certificate or key cannot be
    // used, saying which and why.
    explicit ApiServer(Limits limits, const std::optional<Tls>& tls = std::nullopt);
    ~ApiServer();
    ApiServer(const ApiServer&) = delete;
    ApiServer& operator=(const ApiServer&) = delete;

    // `path` is the whole path, "/api/login". A handler that throws answers 500 and says why
    // through `logError`; nothing it did half-way was committed, as handlers write in transactions.
    void on(const std::string& method, const std::string& path, Handler handler);
    void logErrorsTo(std::function<void(const std::string&)> log) { m_log = std::move(log); }
    // Asked before every call that may write (any but GET): a reason refuses the call with 507
    // and that reason, before anything of it is read into the database.
    void refuseWritesWhen(std::function<std::optional<std::string>()> reason) { m_refuseWrites = std::move(reason); }
    // The proxies (canonical IP addresses) whose X-Forwarded-For names the client a call counts
    // against; any other sender's header is ignored. Set before `serve`.
    void trustForwardedForFrom(std::vector<std::string> proxies) { m_trustedProxies = std::move(proxies); }

    // Binds `host` and `port` (0: the system chooses) and returns the port, or -1 when it cannot.
    int bind(const std::string& host, int port);
    // Answers calls until `stop`; returns false when it could not listen.
    bool serve();
    void stop();

private:
    void answer(const Handler& handler, const void* request, void* response) const;

    std::unique_ptr<httplib::Server> m_http;
    int m_listening = -1;  // the socket bound, once it is
    bool m_secure;  // TLS: the links it hands out are https ones
    std::function<void(const std::string&)> m_log;
    std::function<std::optional<std::string>()> m_refuseWrites;
    std::vector<std::string> m_trustedProxies;
};

}  // namespace morvane::server
