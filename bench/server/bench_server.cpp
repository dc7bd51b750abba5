/*
 * Sets up the database and the server processes that a benchmark measures, and reads their size,
 * memory and processor time. BenchDatabase makes either a folder for SQLite or a private
 * PostgreSQL, and its argument() tells each process of BenchServer where to find it. The database
 * must outlive the server, since its destructor removes the SQLite folder. BenchServer keeps its
 * arguments and core prefix so that restart() can start the same program again.
 */
#include "bench/server/bench_server.h"

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "bench/server/bench_counter.h"
#include "bench/server/processor_time.h"
#include "server/accounts/accounts.h"
#include "server/accounts/sessions.h"
#include "server/storage/database.h"
#include "server/storage/postgres_connection.h"
#include "server/testing/private_postgres.h"
#include "server/testing/server_process.h"

namespace morvane::bench {

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// The first folder of MORVANE_BENCH_DIR, else the temporary folder: a disk, never memory.
std::string benchFolder() {
    const char* chosen = std::getenv("MORVANE_BENCH_DIR");
    const std::string root = chosen && *chosen ? chosen : std::filesystem::temp_directory_path().string();
    std::string pattern = root + "/morvane-server-bench-XXXXXX";
    // mkdtemp writes the folder's final name over the six X's in place, so the string it was given
    // is also the result.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no folder for the benchmark's database under " + root);
    return pattern;
}

}  // namespace

std::string storeName(Store store) { return store == Store::sqlite ? "SQLite" : "PostgreSQL"; }

BenchDatabase::BenchDatabase(Store store, const std::vector<int>& cores) : m_store(store) {
    if (store == Store::postgres) {
        // Its processes take their cores from the one that starts them.
        const std::vector<int> own = coresNow();
        if (!cores.empty()) runOn(cores);
        m_postgres = std::make_unique<server::testing::PrivatePostgres>(server::testing::PrivatePostgres::Durability::shop);
        // Puts the calling thread back on its earlier cores; PostgreSQL, already started, keeps
        // those it inherited. Without this the caller would go on competing with the database.
        runOn(own);
        m_url = m_postgres->newDatabase();
    } else {
        m_folder = benchFolder();
    }
}

BenchDatabase::~BenchDatabase() {
    if (m_folder.empty()) return;
    // The error code keeps remove_all from throwing out of the destructor; a folder that cannot be
    // removed is left behind.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::string BenchDatabase::argument() const {
    return "--database=" + (m_store == Store::sqlite ? "sqlite:" + m_folder + "/server.sqlite" : m_url);
}

double BenchDatabase::sizeMiB() const {
    if (m_store == Store::postgres) {
        server::PostgresConnection sql(m_url);
        return static_cast<double>(sql.exec("SELECT pg_database_size(current_database())").at(0).integer(0)) / kMiB;
    }
    std::uintmax_t bytes = 0;
    // Committed pages can sit in the -wal file until a checkpoint copies them, so the main file
    // alone may be too small a figure. A side file that does not exist adds nothing.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code missing;
        const std::uintmax_t size = std::filesystem::file_size(m_folder + "/server.sqlite" + suffix, missing);
        if (!missing) bytes += size;
    }
    return static_cast<double>(bytes) / kMiB;
}

double BenchDatabase::processorSeconds() const {
    // PostgreSQL serves each connection in a child process, so the main process's own time would
    // miss most of the work.
    return m_postgres ? processorSecondsWithChildren(m_postgres->pid()) : 0;
}

BenchDatabase::LogSyncs BenchDatabase::logSyncs() const {
    if (!m_postgres) return {};
    server::PostgresConnection sql(m_url);
    // These figures cover the whole PostgreSQL instance and keep growing, so the cost of one run
    // is the difference between two readings.
    const server::SqlRow row = sql.exec("SELECT wal_sync, wal_sync_time FROM pg_stat_wal").at(0);
    return {row.integer(0), row.real(1)};
}

void BenchDatabase::gatherStatistics() const {
    if (!m_postgres) return;
    server::PostgresConnection sql(m_url);
    sql.execScript("ANALYZE");
}

std::string BenchDatabase::signIn(int shop, const std::string& deviceId) const {
    const std::string argument = this->argument();
    // The URL is whatever follows the first '=': "--database=sqlite:/tmp/x/server.sqlite" gives
    // "sqlite:/tmp/x/server.sqlite".
    server::Database database(*server::DatabaseUrl::parse(argument.substr(argument.find('=') + 1)), 1);
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    const std::string username = "bench-shop-" + std::to_string(shop);
    std::string token;
    database.write([&](server::SqlConnection& sql) {
        // The username comes from the shop's number alone, so the second counter of shop 3 finds
        // bench-shop-3 already there and only opens another session.
        server::SqlRows owner = sql.exec("SELECT id, shop_id FROM users WHERE username = ?", {username});
        if (owner.empty()) {
            const std::int64_t user =
                server::createShopWithOwner(sql, username, std::nullopt, "Shop " + std::to_string(shop), "grocery", now);
            // Creating the shop hands back just the user's id, so the row is read again for the
            // shop_id that the session needs.
            owner = sql.exec("SELECT id, shop_id FROM users WHERE id = ?", {user});
        }
        token = server::openSession(sql, owner.at(0).integer(0), owner.at(0).integer(1),
                                    {{"device_id", deviceId}, {"device_name", "Counter " + deviceId}, {"platform", "windows"},
                                     {"app_version", "0.1.0"}},
                                    now);
    });
    return token;
}

namespace {

// Cores 2, 3 and 8 become "taskset -c 2,3,8". An empty list gives no prefix, and the program then
// inherits the cores of the thread that starts it. taskset execs the program in its own place, so
// the pid stays the same.
std::vector<std::string> onCores(const std::vector<int>& cores) {
    if (cores.empty()) return {};
    std::string list;
    for (const int core : cores) {
        if (!list.empty()) list += ',';
        list += std::to_string(core);
    }
    return {"taskset", "-c", list};
}

}  // namespace

// Port 0 lets the processes share one argument list without clashing over a port; port() tells
// which one each got.
BenchServer::BenchServer(const BenchDatabase& database, int processes, int threads, const std::vector<int>& cores)
    : m_arguments{database.argument(), "--port=0", "--threads=" + std::to_string(threads)}, m_prefix(onCores(cores)) {
    for (int n = 0; n < processes; ++n)
        m_processes.push_back(std::make_unique<server::testing::ServerProcess>(m_arguments, std::vector<std::string>{},
                                                                                server::testing::ServerProcess::Transport::plainHttp,
                                                                                m_prefix));
}

// Defined here because the header only declares ServerProcess, and deleting it through unique_ptr
// needs the complete type.
BenchServer::~BenchServer() = default;

int BenchServer::port(int process) const { return m_processes.at(static_cast<std::size_t>(process))->port(); }

double BenchServer::rssMiB(int process) const {
    std::ifstream status("/proc/" + std::to_string(m_processes.at(static_cast<std::size_t>(process))->pid()) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024;  // given in kB
    return 0;
}

double BenchServer::processorSeconds() const {
    double seconds = 0;
    // The bench:: is needed: inside this method the plain name finds the method itself, which
    // takes no pid.
    for (const auto& process : m_processes) seconds += bench::processorSeconds(process->pid());
    return seconds;
}

double BenchServer::restart(const std::string& token) {
    // The kill comes before the clock starts, so the time covers only the new process's start and
    // its first answer. The new process may listen on another port, so counters of process 0 must
    // be moved to port(0) afterwards.
    m_processes.front()->kill();
    const std::int64_t start = nowNs();
    m_processes.front() = std::make_unique<server::testing::ServerProcess>(
        m_arguments, std::vector<std::string>{}, server::testing::ServerProcess::Transport::plainHttp, m_prefix);
    httplib::Client client("127.0.0.1", m_processes.front()->port());
    const httplib::Result answer = client.Get("/api/status", {{"Authorization", "Bearer " + token}, {"X-Api-Token", token}});
    const double ms = millisecondsSince(start);
    if (!answer || answer->status != 200) throw std::runtime_error("the restarted server did not answer its status call");
    return ms;
}

}  // namespace morvane::bench
