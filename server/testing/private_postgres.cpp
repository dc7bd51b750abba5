/*
 * Runs a PostgreSQL server in a new folder under /tmp, listening on a loopback port, and stops it
 * and deletes the folder when the object goes. The constructor creates the data directory with
 * initdb and starts the server with pg_ctl; newDatabase then adds numbered databases and hands
 * back their URLs. What the commands print gathers in the folder's log, which the error of a
 * failed command quotes. sharedPostgres gives its callers in one process the same server.
 */
#include "server/testing/private_postgres.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "server/storage/postgres_connection.h"

namespace morvane::server::testing {

namespace {

constexpr const char* kBin = "/usr/lib/postgresql/15/bin/";
constexpr const char* kUser = "postgres";  // the Debian package's user, who may run the server

// The zeroed address asks for port 0, for which the kernel picks a free port that getsockname
// reads back. Closing the probe frees that port for the server.
int freePort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (probe < 0 || ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no free port for PostgreSQL");
    close(probe);
    return ntohs(address.sin_port);
}

std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a PostgreSQL program as its own user when this process is root.
void run(const std::string& command, const std::filesystem::path& log) {
    const std::string asUser = geteuid() == 0 ? std::string("runuser -u ") + kUser + " -- " : std::string();
    const std::string line = asUser + kBin + command + " >>'" + log.string() + "' 2>&1";
    if (std::system(line.c_str()) != 0)
        throw std::runtime_error("\"" + line + "\" failed:\n" + contentsOf(log));
}

}  // namespace

PrivatePostgres::PrivatePostgres(Durability durability) {
    char pattern[] = "/tmp/morvane-postgres-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder for PostgreSQL");
    m_folder = pattern;
    // initdb and the server refuse to run as root, and mkdtemp opens the folder to its owner
    // alone, so the user they run as must own it.
    if (geteuid() == 0) {
        const passwd* user = getpwnam(kUser);
        if (!user) throw std::runtime_error("PostgreSQL needs the user postgres to run as (scripts/setup installs it)");
        if (chown(m_folder.c_str(), user->pw_uid, user->pw_gid) != 0)
            throw std::runtime_error("cannot give " + m_folder + " to the user postgres");
    }
    const std::filesystem::path folder(m_folder);
    const std::filesystem::path log = folder / "log";
    run("initdb --no-sync -A trust -U postgres -E UTF8 -D '" + (folder / "data").string() + "'", log);
    // A port taken between the probe and the start is tried again with another.
    for (int attempt = 0;; ++attempt) {
        m_port = freePort();
        try {
            // -w waits up to 60 seconds for the server to be ready, so that a caller can connect
            // as soon as the constructor returns. -k puts the Unix socket in the private folder.
            run("pg_ctl -w -t 60 -D '" + (folder / "data").string() + "' -l '" + (folder / "server.log").string() +
                    "' -o \"-p " + std::to_string(m_port) + " -k '" + m_folder +
                    "' -c listen_addresses=127.0.0.1 -c max_connections=200" +
                    (durability == Durability::tests ? " -c fsync=off" : " -c track_wal_io_timing=on") + "\" start",
                log);
            break;
        } catch (const std::runtime_error& error) {
            // Attempts count from 0, so the third failure is thrown, with the server's own log
            // added; the first two go round again with a newly probed port.
            if (attempt == 2) throw std::runtime_error(error.what() + contentsOf(folder / "server.log"));
        }
    }
}

PrivatePostgres::~PrivatePostgres() {
    try {
        // Immediate mode skips the shutdown checkpoint, which data about to be deleted does not
        // need.
        run("pg_ctl -D '" + (std::filesystem::path(m_folder) / "data").string() + "' -m immediate stop",
            std::filesystem::path(m_folder) / "log");
    } catch (const std::runtime_error&) {
        // Already gone: the folder goes all the same.
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::string PrivatePostgres::url(const std::string& database) const {
    return "postgresql://postgres@127.0.0.1:" + std::to_string(m_port) + "/" + database;
}

pid_t PrivatePostgres::pid() const {
    // The first line of postmaster.pid is the server's process id.
    std::ifstream file(std::filesystem::path(m_folder) / "data" / "postmaster.pid");
    pid_t pid = 0;
    if (!(file >> pid)) throw std::runtime_error("PostgreSQL in " + m_folder + " is not running");
    return pid;
}

std::string PrivatePostgres::newDatabase() {
    // Counted up before use, so the first database is test_1 and the next test_2.
    const std::string name = "test_" + std::to_string(++m_databases);
    PostgresConnection admin(url("postgres"));
    admin.execScript("CREATE DATABASE " + name);
    return url(name);
}

PrivatePostgres& sharedPostgres() {
    // Started by the first call, and stopped when the process exits normally.
    static PrivatePostgres postgres;
    return postgres;
}

}  // namespace morvane::server::testing
