// The back-office server as a shop runs it, in processes of its own: its database on the disk
// (one SQLite file, or a PostgreSQL that syncs as a shop's would), what its processes hold in
// memory, how long a restart takes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace morvane::server::testing {
class PrivatePostgres;
class ServerProcess;
}  // namespace morvane::server::testing

namespace morvane::bench {

enum class Store { sqlite, postgres };
std::string storeName(Store store);

class BenchDatabase final {
public:
    // PostgreSQL runs on `cores` (every core when empty).
    explicit BenchDatabase(Store store, const std::vector<int>& cores = {});
    ~BenchDatabase();
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;

    Store store() const { return m_store; }
    std::string argument() const;  // the server's --database=…
    // Its size on the disk: the SQLite file with its log, or what PostgreSQL counts for the database.
    double sizeMiB() const;
    // The processor seconds PostgreSQL's processes have used so far; 0 on SQLite, which runs in the server.
    double processorSeconds() const;
    // PostgreSQL's syncs of its log to the disk so far, and the milliseconds they took: every
    // commit a counter waits for waits for one. None on SQLite.
    struct LogSyncs {
        std::int64_t count = 0;
        double ms = 0;
    };
    LogSyncs logSyncs() const;
    // Has PostgreSQL gather the statistics its planner chooses by, as its autovacuum has long done
    // on a database that shops have used for a while; a new database has none. Nothing on SQLite.
    void gatherStatistics() const;
    // Signs a counter of shop `shop` in, making the shop the first time, and returns its session's
    // token. Written through the server's own storage, the rows a sign-up and a sign-in write:
    // the server's limits on sign-ins from one address would refuse a benchmark's hundreds.
    std::string signIn(int shop, const std::string& deviceId) const;

private:
    Store m_store;
    std::string m_folder;  // SQLite's
    std::unique_ptr<server::testing::PrivatePostgres> m_postgres;
    std::string m_url;     // PostgreSQL's
};

class BenchServer final {
public:
    // `processes` of the program on the one database, each on a port of its own, each answering
    // `threads` calls at once, all on `cores` (every core when empty).
    BenchServer(const BenchDatabase& database, int processes, int threads, const std::vector<int>& cores = {});
    ~BenchServer();
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;

    int processes() const { return static_cast<int>(m_processes.size()); }
    int port(int process) const;
    // The resident memory of the process, from /proc.
    double rssMiB(int process) const;
    // The processor seconds all its processes have used so far.
    double processorSeconds() const;
    // Kills the first process as a power cut would, starts it again and returns the milliseconds
    // until it answers `token`'s status call.
    double restart(const std::string& token);

private:
    std::vector<std::string> m_arguments;
    std::vector<std::string> m_prefix;  // what runs the program on its cores
    std::vector<std::unique_ptr<server::testing::ServerProcess>> m_processes;
};

}  // namespace morvane::bench
