// SQLite with the settings a careful app would use for a key-value table.
#include "sqlite_store.h"

#include <sqlite3.h>

#include <stdexcept>

namespace {

// The expected code is a parameter because a finished sqlite3_step reports SQLITE_DONE, not
// SQLITE_OK.
void check(int rc, sqlite3* db, int expected = SQLITE_OK) {
    if (rc != expected) throw std::runtime_error(sqlite3_errmsg(db));
}

}  // namespace

SqliteStore::SqliteStore(const std::string& path, Sync sync) {
    check(sqlite3_open(path.c_str(), &m_db), m_db);
    exec("PRAGMA journal_mode=WAL");
    // In WAL mode FULL syncs the log at each commit; NORMAL leaves that to checkpoints, so a power
    // cut may lose the latest commits.
    exec(sync == Sync::full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, value BLOB)");
    // Preparing compiles against the schema, so the table must exist by now.
    check(
        sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO kv (key, value) VALUES (?, ?)", -1, &m_put, nullptr),
        m_db);
    check(sqlite3_prepare_v2(m_db, "SELECT value FROM kv WHERE key = ?", -1, &m_get, nullptr), m_db);
    check(sqlite3_prepare_v2(m_db, "DELETE FROM kv WHERE key = ?", -1, &m_delete, nullptr), m_db);
}

SqliteStore::~SqliteStore() {
    // Statements go before the connection, since sqlite3_close refuses while any remain.
    sqlite3_finalize(m_put);
    sqlite3_finalize(m_get);
    sqlite3_finalize(m_delete);
    sqlite3_close(m_db);
}

void SqliteStore::exec(const char* sql) {
    check(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), m_db);
}

// SQLITE_STATIC makes no copy, so key and value must live until the step is done. A null value
// leaves parameter 2 alone, as the delete has only one.
void SqliteStore::bindAndStep(sqlite3_stmt* statement, const std::string& key, const std::string* value) {
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) sqlite3_bind_blob(statement, 2, value->data(), static_cast<int>(value->size()), SQLITE_STATIC);
    check(sqlite3_step(statement), m_db, SQLITE_DONE);
    sqlite3_reset(statement);
}

void SqliteStore::put(const std::string& key, const std::string& value) {
    exec("BEGIN");
    bindAndStep(m_put, key, &value);
    exec("COMMIT");
}

// One commit covers all entries, where put pays for one per call. A repeated key keeps its last
// value.
void SqliteStore::putAll(const std::vector<std::pair<std::string, std::string>>& entries) {
    exec("BEGIN");
    for (const auto& [key, value] : entries) bindAndStep(m_put, key, &value);
    exec("COMMIT");
}

// Returns the value's size in bytes, not the value: 0 for an empty one, -1 when no row comes back.
int SqliteStore::get(const std::string& key) {
    sqlite3_bind_text(m_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int size = -1;
    if (sqlite3_step(m_get) == SQLITE_ROW) size = sqlite3_column_bytes(m_get, 0);
    sqlite3_reset(m_get);
    return size;
}

void SqliteStore::remove(const std::string& key) {
    exec("BEGIN");
    bindAndStep(m_delete, key, nullptr);
    exec("COMMIT");
}

int SqliteStore::count() {
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(m_db, "SELECT count(*) FROM kv", -1, &statement, nullptr), m_db);
    sqlite3_step(statement);
    const int n = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return n;
}

// SQLite refuses VACUUM inside a transaction, so there is no BEGIN here.
void SqliteStore::vacuum() {
    exec("VACUUM");
}
