/*
 * Runs the server's statements on one SQLite file. The constructor opens the file and applies its
 * settings before anyone can use the connection. After that exec takes single statements with
 * bound values through a cache of prepared ones, and execScript passes whole scripts, the
 * transaction commands among them, straight to SQLite. Errors of both go through fail, which turns
 * SQLite's codes into the kinds callers act on.
 */
#include "server/storage/sqlite_connection.h"

#include <sqlite3.h>

#include <filesystem>

#include "server/storage/private_files.h"

namespace morvane::server {

namespace {

// Another process or thread writing holds the lock for a push at most; waiting this long for it
// is better than refusing the counter.
constexpr int kBusyTimeoutMs = 10'000;

}  // namespace

SqliteConnection::SqliteConnection(const std::string& file) : m_file(file) {
    try {
        // Comes before the open, which may create the file. A filesystem error is passed on as
        // SqlError, so callers have one type to catch.
        keepDatabasePrivate(file);
    } catch (const std::filesystem::filesystem_error& error) {
        throw SqlError(SqlError::Kind::other, std::string("cannot keep the database private: ") + error.what());
    }
    // NOMUTEX leaves out SQLite's own lock on the connection, which holds only while one thread at
    // a time uses it.
    const int opened = sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                       nullptr);
    if (opened != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed. The message is copied first, as it goes with the handle.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqlError(SqlError::Kind::other, "cannot open the database " + file + ": " + message);
    }
    // Without extended codes every broken constraint would arrive as the same number, and fail
    // could not tell a duplicate key from the rest.
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    try {
        // SQLite sets synchronous and foreign_keys for each connection, so they are given at every
        // open and not once for the file.
        execScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
        // journal_mode answers with the mode it took: a file on a system without shared memory
        // stays in its old mode, and the server must not pretend to the WAL's guarantees.
        const SqlRows mode = exec("PRAGMA journal_mode");
        if (mode.empty() || mode.front().text(0) != "wal")
            throw SqlError(SqlError::Kind::other, "the database " + file + " cannot be kept in WAL mode");
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

SqliteConnection::~SqliteConnection() {
    // The statements go first: sqlite3_close refuses a connection that still has unfinalized ones.
    for (auto& [sql, statement] : m_statements) sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

void SqliteConnection::fail(int code, std::string_view what) const {
    const std::string message = std::string(what) + ": " + sqlite3_errmsg(m_db) + " (" + m_file + ")";
    // The low byte is the primary code, so variants fall under one case: SQLITE_BUSY_SNAPSHOT is
    // 517, and 517 & 0xff is 5, SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: throw SqlError(SqlError::Kind::retry, message);
    case SQLITE_FULL: throw SqlError(SqlError::Kind::full, message);
    default: break;
    }
    // Compared in full, since the low byte is the same for a foreign key or a NOT NULL that
    // failed.
    if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw SqlError(SqlError::Kind::uniqueViolation, message);
    throw SqlError(SqlError::Kind::other, message);
}

// The cache owns the statement until the destructor, so callers must not finalize it. Entries are
// not dropped before then: values belong in the parameters, as a text with values written into it
// would add an entry for each.
sqlite3_stmt* SqliteConnection::prepared(std::string_view sql) {
    const std::string key(sql);
    if (const auto found = m_statements.find(key); found != m_statements.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v3(m_db, key.data(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT,
                                        &statement, nullptr);
    if (code != SQLITE_OK) fail(code, "cannot prepare \"" + key + "\"");
    m_statements.emplace(key, statement);
    return statement;
}

SqlRows SqliteConnection::exec(std::string_view sql, const SqlParams& params) {
    sqlite3_stmt* statement = prepared(sql);
    // The statement may come from the cache with an earlier run behind it. A reset keeps the old
    // bindings, so they are cleared apart; a parameter not given this time is then null.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite counts parameters from 1, the vector from 0.
        const int at = static_cast<int>(i + 1);
        int bound = SQLITE_OK;
        if (const auto* whole = std::get_if<std::int64_t>(&params[i]))
            bound = sqlite3_bind_int64(statement, at, *whole);
        else if (const auto* real = std::get_if<double>(&params[i]))
            bound = sqlite3_bind_double(statement, at, *real);
        else if (const auto* text = std::get_if<std::string>(&params[i]))
            bound = sqlite3_bind_text64(statement, at, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        else
            bound = sqlite3_bind_null(statement, at);
        if (bound != SQLITE_OK) fail(bound, "cannot bind a value");
    }
    SqlRows rows;
    for (;;) {
        const int stepped = sqlite3_step(statement);
        if (stepped == SQLITE_DONE) break;
        if (stepped != SQLITE_ROW) {
            // Ends the failed run, so the cached statement does not stay active and hold up the
            // transaction's end.
            sqlite3_reset(statement);
            fail(stepped, std::string("\"").append(sql).append("\" failed"));
        }
        const int count = sqlite3_column_count(statement);
        std::vector<SqlValue> columns;
        columns.reserve(static_cast<std::size_t>(count));
        for (int c = 0; c < count; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER: columns.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(statement, c))); break;
            case SQLITE_FLOAT: columns.emplace_back(sqlite3_column_double(statement, c)); break;
            case SQLITE_NULL: columns.emplace_back(nullptr); break;
            default: {
                // The text is asked for before its length, because the call may convert the value
                // and so change its size. Taking the length from SQLite keeps zero bytes inside a
                // text.
                const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                columns.emplace_back(std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
            }
            }
        }
        // The row holds copies, as SQLite's pointers are good only until the next step.
        rows.emplace_back(std::move(columns));
    }
    sqlite3_reset(statement);
    return rows;
}

void SqliteConnection::execScript(std::string_view sql) {
    char* error = nullptr;
    // sqlite3_exec needs a terminating zero, which a string_view does not promise. It stops at the
    // first statement that fails.
    const int code = sqlite3_exec(m_db, std::string(sql).c_str(), nullptr, nullptr, &error);
    // This copy of the message is not needed, as fail reads it from the connection. Freeing a null
    // is allowed.
    sqlite3_free(error);
    if (code != SQLITE_OK) fail(code, "the script failed");
}

}  // namespace morvane::server
