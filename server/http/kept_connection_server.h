// The plain HTTP server whose kept connections wait for their next call asleep in the kernel.
#pragma once

#include <httplib.h>

namespace morvane::server {

// cpp-httplib (0.11) waits for a kept connection's next call by polling it every 10 ms and
// sleeping 1 ms between polls, so each idle counter woke its thread some 90 times a second: with
// many counters connected that was a quarter of the server's processor, and a call that came
// during the sleep waited for it. Here each connection's thread blocks in one poll of its socket
// until the next call comes, the connection's idle time runs out or the server stops, and the
// calls themselves are read and answered by the library as before.
class KeptConnectionServer final : public httplib::Server {
public:
    KeptConnectionServer();
    ~KeptConnectionServer() override;
    KeptConnectionServer(const KeptConnectionServer&) = delete;
    KeptConnectionServer& operator=(const KeptConnectionServer&) = delete;

    // Stops listening and wakes every connection waiting for its next call, which then closes.
    void stopServing();

private:
    // Called by the library's pool, one connection a thread.
    bool process_and_close_socket(socket_t sock) override;

    int m_stopped;  // an eventfd, readable once the server stops
};

}  // namespace morvane::server
