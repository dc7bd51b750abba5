/*
 * Backs a database up to one file and restores it, by a different path for each dialect. SQLite is
 * copied page by page inside this process with its backup API, while PostgreSQL goes through
 * `pg_dump` and `pg_restore` run as child processes. A backup is written under a ".partial" name,
 * synced and only then renamed, so an unfinished one never stands under the final name. Failures
 * surface as exceptions.
 */
#include "server/backup/database_backup.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace morvane::server {

namespace {

using SqliteHandle = std::unique_ptr<sqlite3, decltype([](sqlite3* db) { sqlite3_close_v2(db); })>;

SqliteHandle openSqlite(const std::filesystem::path& file, int flags) {
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    // Owned before the result is checked: SQLite usually hands back a connection even when opening
    // fails, and it still has to be closed. The error text is read from that connection.
    SqliteHandle handle(db);
    if (opened != SQLITE_OK)
        throw std::runtime_error("cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(opened)));
    // Waits up to 30 seconds for a lock held by another connection, such as a running server's,
    // instead of failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 30'000);
    return handle;
}

// Copies every page of `from` into `to` in one step: one read snapshot of `from`, one write
// transaction of `to`.
void copyPages(sqlite3* from, sqlite3* to, const std::string& what) {
    // The destination comes first in this call, and it is the connection that holds the error when
    // the call fails.
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) throw std::runtime_error(what + ": " + sqlite3_errmsg(to));
    const int stepped = sqlite3_backup_step(backup, -1);
    // Called even after a failed step, since it releases the backup object. Both results are
    // needed: after a step that was only busy, finishing can still report OK. The step's error is
    // named first, being the earlier cause.
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK)
        throw std::runtime_error(what + ": " + sqlite3_errstr(stepped != SQLITE_DONE ? stepped : finished));
}

// A backup worth restoring: whole by SQLite's own check, and a database of this server.
void checkSqliteBackup(sqlite3* db, const std::filesystem::path& file) {
    std::string verdict;
    // A sound database yields the single row "ok"; otherwise the last problem reported stays in
    // `verdict`. If the query cannot run at all, as on a file that is no database, no row arrives
    // and `verdict` stays empty.
    sqlite3_exec(
        db, "PRAGMA quick_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            // Any other value would make SQLite abort the query.
            return 0;
        },
        &verdict, nullptr);
    if (verdict != "ok") throw std::runtime_error(file.string() + " is damaged: " + (verdict.empty() ? "not a database" : verdict));
    // Stays 0 if the query fails, so a file that cannot be read this way is refused too.
    int schemaTables = 0;
    sqlite3_exec(
        db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'schema_versions'",
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = values[0] ? std::atoi(values[0]) : 0;
            return 0;
        },
        &schemaTables, nullptr);
    if (schemaTables != 1) throw std::runtime_error(file.string() + " is not a backup of the back-office server");
}

void syncFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    // Closed before the throw below, so a failed sync leaks no descriptor.
    if (fd >= 0) ::close(fd);
    if (!synced) throw std::runtime_error("cannot sync " + file.string() + " to the disk");
}

void backUpSqlite(const std::filesystem::path& database, const std::filesystem::path& file) {
    if (!std::filesystem::exists(database)) throw std::runtime_error("there is no database at " + database.string());
    // Beside the final file, hence on the same file system, where a rename is one atomic step:
    // "shop.bak" is first written as "shop.bak.partial".
    const std::filesystem::path partial = file.string() + ".partial";
    // An interrupted run may have left one, which would otherwise be opened as the destination.
    std::filesystem::remove(partial);
    try {
        {
            const SqliteHandle from = openSqlite(database, SQLITE_OPEN_READONLY);
            const SqliteHandle to = openSqlite(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            copyPages(from.get(), to.get(), "cannot copy " + database.string());
            // One file that stands alone, whatever mode the live database is kept in.
            sqlite3_exec(to.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
            checkSqliteBackup(to.get(), partial);
        }
        // Both connections were closed at the end of the block above, so SQLite has finished
        // writing when the file is synced.
        syncFile(partial);
        // Replaces an older backup of that name in one step; until then the older one stays whole.
        std::filesystem::rename(partial, file);
        const std::filesystem::path folder = std::filesystem::absolute(file).parent_path();
        // The new name is an entry in the folder, so the folder is synced as well for the rename
        // to outlast a power cut. This is done as far as possible: a failure here does not fail
        // the backup.
        if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    } catch (...) {
        // The overload with an error code does not throw, so a failed removal cannot hide the
        // error being passed on.
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw;
    }
}

void restoreSqlite(const std::filesystem::path& database, const std::filesystem::path& file) {
    const SqliteHandle from = openSqlite(file, SQLITE_OPEN_READONLY);
    // Checked before the live database is opened for writing, so a damaged or foreign file leaves
    // it as it was.
    checkSqliteBackup(from.get(), file);
    // Creates the database when there is none, so a backup can be restored on a new machine.
    const SqliteHandle to = openSqlite(database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    copyPages(from.get(), to.get(), "cannot restore into " + database.string());
}

// A PostgreSQL URL without its password, which goes to the child through PGPASSWORD instead, so
// that no other user of the machine reads it in the list of processes.
struct PostgresTarget {
    std::string url;
    std::string password;
};

PostgresTarget targetOf(const std::string& url) {
    const std::size_t scheme = url.find("://");
    const std::size_t at = url.find('@', scheme == std::string::npos ? 0 : scheme + 3);
    if (scheme == std::string::npos || at == std::string::npos) return {url, {}};
    const std::size_t colon = url.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) return {url, {}};
    return {url.substr(0, colon) + url.substr(at), url.substr(colon + 1, at - colon - 1)};
}

// Runs a program of PostgreSQL's with `arguments`, never through a shell.
void runPostgresTool(const std::vector<std::string>& arguments, const std::string& password) {
    std::vector<char*> argv;
    // `posix_spawnp` wants pointers to non-const characters but does not change the strings. They
    // belong to `arguments`, which outlives the call.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    // Drops an inherited PGPASSWORD, so the child sees the password from the URL or none, never
    // two entries.
    for (char** variable = environ; *variable; ++variable)
        if (!std::string(*variable).starts_with("PGPASSWORD=")) environment.emplace_back(*variable);
    if (!password.empty()) environment.push_back("PGPASSWORD=" + password);
    // Pointers are taken only once `environment` is complete: a vector that grows moves its
    // strings, and pointers taken earlier would dangle.
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t child = -1;
    // Returns an error number instead of setting `errno`, and looks the program up in PATH.
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error(arguments.front() + " cannot be started: is PostgreSQL's client installed?");
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so the wait is taken up again.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal has no exit code and counts as failed too. Its error output is
    // inherited from this process, so its own message has already been shown.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(arguments.front() + " failed (it said why above)");
}

}  // namespace

void backUpDatabase(const DatabaseUrl& database, const std::filesystem::path& file) {
    if (database.dialect == SqlDialect::sqlite) return backUpSqlite(database.target, file);
    const PostgresTarget target = targetOf(database.target);
    const std::filesystem::path partial = file.string() + ".partial";
    try {
        // The custom format is the one `pg_restore` reads. Without owners, the dump can be
        // restored under a different PostgreSQL role.
        runPostgresTool({"pg_dump", "--format=custom", "--no-owner", "--file=" + partial.string(), "--dbname=" + target.url},
                        target.password);
        syncFile(partial);
        std::filesystem::rename(partial, file);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw;
    }
}

void restoreDatabase(const DatabaseUrl& database, const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) throw std::runtime_error("there is no backup at " + file.string());
    if (database.dialect == SqlDialect::sqlite) return restoreSqlite(database.target, file);
    const PostgresTarget target = targetOf(database.target);
    // Existing objects are dropped and made again in one transaction, so a failure part of the way
    // rolls back to the old data. `--if-exists` lets the same command work on an empty database,
    // where there is nothing to drop.
    runPostgresTool({"pg_restore", "--clean", "--if-exists", "--no-owner", "--single-transaction", "--exit-on-error",
                     "--dbname=" + target.url, file.string()},
                    target.password);
}

}  // namespace morvane::server
