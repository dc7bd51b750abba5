// The SQLite side of the engine benchmark: one table of text keys and blob values.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A table (key TEXT PRIMARY KEY, value BLOB) in WAL mode.
class SqliteStore final {
public:
    // FULL makes each transaction durable at its commit, as a flushed write of the engine is;
    // NORMAL leaves it to the next checkpoint, as a write of the engine not yet flushed.
    enum class Sync { normal, full };

    explicit SqliteStore(const std::string& path, Sync sync = Sync::normal);
    ~SqliteStore();
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // One transaction per call.
    void put(const std::string& key, const std::string& value);
    void putAll(const std::vector<std::pair<std::string, std::string>>& entries);
    // The value's size, or -1 when the key is absent.
    int get(const std::string& key);
    void remove(const std::string& key);
    int count();
    void vacuum();

private:
    void exec(const char* sql);
    void bindAndStep(sqlite3_stmt* statement, const std::string& key, const std::string* value);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_put = nullptr;
    sqlite3_stmt* m_get = nullptr;
    sqlite3_stmt* m_delete = nullptr;
};
