// The HTTP side of the server: a pool of threads answering calls at once, each body bounded,
// every answer JSON unless a handler sends bytes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "server/http/api_call.h"

namespace httplib {
class Server;
}

namespace morvane::server {

class ApiServer final {
public:
    using Handler = std::function<ApiReply(const ApiCall&)>;

    struct Limits {
        std::size_t threads = 16;
        std::size_t maxBodyBytes = 32 * 1024 * 1024;  // a forced push of a whole shop, pictures aside
    };

    explicit ApiServer(Limits limits);
    ~ApiServer();
    ApiServer(const ApiServer&) = delete;
    ApiServer& operator=(const ApiServer&) = delete;

    // `path` is the whole path, "/api/login". A handler that throws answers 500 and says why
    // through `logError`; nothing it did half-way was committed, as handlers write in transactions.
    void on(const std::string& method, const std::string& path, Handler handler);
    void logErrorsTo(std::function<void(const std::string&)> log) { m_log = std::move(log); }

    // Binds `host` and `port` (0: the system chooses) and returns the port, or -1 when it cannot.
    int bind(const std::string& host, int port);
    // Answers calls until `stop`; returns false when it could not listen.
    bool serve();
    void stop();

private:
    void answer(const Handler& handler, const void* request, void* response) const;

    std::unique_ptr<httplib::Server> m_http;
    std::function<void(const std::string&)> m_log;
};

}  // namespace morvane::server
