// A PostgreSQL 15 server of the tests' own, in a temporary folder on a free loopback port, run as
// an ordinary user when the tests run as root (PostgreSQL refuses to run as root). One is started
// per test program; each test takes a database of its own on it.
#pragma once

#include <sys/types.h>

#include <string>

namespace morvane::server::testing {

class PrivatePostgres final {
public:
    // How its disk is used: the tests' own skips every fsync, which no shop would; a benchmark
    // asks for the shop's, and its syncs of the log are timed.
    enum class Durability { tests, shop };

    // Starts it; throws std::runtime_error with the server's log when it cannot.
    explicit PrivatePostgres(Durability durability = Durability::tests);
    ~PrivatePostgres();
    PrivatePostgres(const PrivatePostgres&) = delete;
    PrivatePostgres& operator=(const PrivatePostgres&) = delete;

    // A new, empty database; returns its postgresql:// URL.
    std::string newDatabase();
    int port() const { return m_port; }
    // The server's first process, whose children are its connections and workers.
    pid_t pid() const;

private:
    std::string url(const std::string& database) const;

    std::string m_folder;
    int m_port = 0;
    int m_databases = 0;
};

// The one of this test program, started on first use and stopped at its end.
PrivatePostgres& sharedPostgres();

}  // namespace morvane::server::testing
