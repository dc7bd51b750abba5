/*
 * Runs SQL on one libpq connection while saving round trips. Beginning a transaction and, inside
 * one, giving a write for later put entries in m_held; the next statement, script or commit sends
 * them ahead of itself through pipeline(), which reads the answers in the same order. A statement
 * with parameters is prepared once per session, under a name kept in m_statements. When exec() or
 * pipeline() fails, fail() turns the SQLSTATE into an SqlError kind and, if the connection was
 * lost, opens a new one and forgets the names, the held entries and the open transaction.
 */
#include "server/storage/postgres_connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <utility>

namespace morvane::server {

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// SQLSTATE classes of PostgreSQL's errors, as the server tells callers about them.
SqlError::Kind kindOf(const char* state) {
    // Null when the failure came from libpq and carries no state of the server's: the kind is then
    // other.
    const std::string code = state ? state : "";
    // A serialization failure, a deadlock, and a lock not had in time, which is how lock_timeout
    // ends a wait: the same work may succeed when run again.
    if (code == "40001" || code == "40P01" || code == "55P03") return SqlError::Kind::retry;
    if (code == "23505") return SqlError::Kind::uniqueViolation;
    if (code.starts_with("53")) return SqlError::Kind::full;  // disk full, out of memory, too many connections
    return SqlError::Kind::other;
}

std::string textOf(const SqlValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return std::to_string(*whole);
    if (const auto* real = std::get_if<double>(&value)) {
        // The shortest text that reads back as the same double, in any locale: 0.1 gives "0.1".
        // The longest takes 24 characters.
        char buffer[32];
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, *real);
        return error == std::errc() ? std::string(buffer, end) : std::string("0");
    }
    // A null has no text; the flag queued() sets beside it tells it from an empty string.
    return {};
}

}  // namespace

PostgresConnection::PostgresConnection(const std::string& conninfo) : m_conn(PQconnectdb(conninfo.c_str())) {
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        // PQconnectdb returns an object for a failed connection too, and the message belongs to
        // it, so the text is copied before PQfinish.
        const std::string message = m_conn ? PQerrorMessage(m_conn) : "out of memory";
        PQfinish(m_conn);
        m_conn = nullptr;
        throw SqlError(SqlError::Kind::other, "cannot reach the database: " + message);
    }
    useSessionSettings();
}

void PostgresConnection::useSessionSettings() {
    // Every answer of a push is on the disk, as on SQLite; and no statement waits for ever on a lock.
    execScript("SET synchronous_commit = on; SET lock_timeout = '10s'; SET client_min_messages = warning;");
}

PostgresConnection::~PostgresConnection() { PQfinish(m_conn); }

// Copies the text character by character, remembering which quote it is inside: a = ? AND b = '?'
// AND c = ? becomes a = $1 AND b = '?' AND c = $2. A doubled quote in a literal closes and reopens
// it at once, so it needs no case of its own.
std::string PostgresConnection::numbered(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int next = 1;
    char quote = 0;
    for (const char c : sql) {
        if (quote) {
            if (c == quote) quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$';
            out += std::to_string(next++);
        } else {
            out += c;
        }
    }
    return out;
}

// Finds the text's prepared statement or makes it now, in a trip of its own. Names count up from
// s1 by the map's size, and stay unique because entries leave only all together, when fail() has
// replaced the session.
const std::string& PostgresConnection::statementFor(std::string_view sql) {
    const std::string key(sql);
    if (const auto found = m_statements.find(key); found != m_statements.end()) return found->second;
    std::string name(1, 's');
    name += std::to_string(m_statements.size() + 1);
    const Result prepared(PQprepare(m_conn, name.c_str(), numbered(sql).c_str(), 0, nullptr), &PQclear);
    if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
        throw SqlError(kindOf(PQresultErrorField(prepared.get(), PG_DIAG_SQLSTATE)),
                       "cannot prepare \"" + key + "\": " + PQresultErrorMessage(prepared.get()));
    return m_statements.emplace(key, std::move(name)).first->second;
}

// Takes ownership of the result, which may be null. A lost connection outranks the SQLSTATE: a
// server shutting down reports 57P01, which kindOf() calls other, yet the error becomes retry
// unless a commit was under way.
void PostgresConnection::fail(PGresult* result, std::string_view sql, bool mayRunAgain) {
    // Built first, as PQclear frees the result's text and PQreset replaces the connection's.
    const std::string message = "\"" + std::string(sql) + "\" failed: " + (result ? PQresultErrorMessage(result) : PQerrorMessage(m_conn));
    const SqlError::Kind kind = kindOf(result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr);
    PQclear(result);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        // The database went away (a restart, a fail-over): the next call starts on a new
        // connection, and this whole transaction may be run again unless it was being committed.
        PQreset(m_conn);
        // Prepared statements live in the session that made them, and the held entries belong to a
        // transaction that is gone.
        m_statements.clear();
        m_held.clear();
        m_open = false;
        // A new connection starts from the database's defaults.
        if (PQstatus(m_conn) == CONNECTION_OK) {
            try {
                useSessionSettings();
            } catch (const SqlError&) {
                // Lost again: the next statement fails on it, and its reset sets them again.
            }
        }
        throw SqlError(mayRunAgain ? SqlError::Kind::retry : SqlError::Kind::other, message);
    }
    throw SqlError(kind, message);
}

void PostgresConnection::begin(std::vector<std::string> statements) {
    m_held.clear();
    // The empty prepared name marks a text sent as it is, and lets execScript() tell these openers
    // from writes.
    for (std::string& statement : statements) m_held.push_back({std::move(statement), {}, {}, {}, nullptr});
    m_open = true;
    m_sent = false;
}

PostgresConnection::Queued PostgresConnection::queued(std::string_view sql, const SqlParams& params) {
    Queued statement{std::string(sql), statementFor(sql), {}, {}, nullptr};
    statement.values.reserve(params.size());
    statement.nulls.reserve(params.size());
    for (const SqlValue& param : params) {
        statement.values.push_back(textOf(param));
        statement.nulls.push_back(std::holds_alternative<std::nullptr_t>(param));
    }
    return statement;
}

// Sends the batch and one sync, then reads each statement's result with the null that ends it, and
// last the sync's own. With BEGIN and two writes held and one statement in the tail, first is 3
// and only the result at index 3 is returned; earlier ones fill their caller's rows or are
// cleared. After an error the server skips the rest up to the sync, and those answer as aborted.
PostgresConnection::Results PostgresConnection::pipeline(std::vector<Queued> tail, bool committing) {
    std::vector<Queued> batch = std::move(m_held);
    m_held.clear();
    const std::size_t first = batch.size();  // where `tail` starts
    const std::size_t wanted = tail.size();
    for (Queued& statement : tail) batch.push_back(std::move(statement));
    // Set before sending, so a batch that fails midway is still followed by a real ROLLBACK.
    if (m_open) m_sent = true;
    ++m_roundTrips;
    bool sent = PQenterPipelineMode(m_conn) == 1;
    for (const Queued& statement : batch) {
        if (!sent) break;
        if (statement.prepared.empty()) {
            // The extended protocol, which pipelines use, allows one command per text: BEGIN and
            // SET LOCAL are therefore separate entries.
            sent = PQsendQueryParams(m_conn, statement.sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
            continue;
        }
        std::vector<const char*> values;
        values.reserve(statement.values.size());
        for (std::size_t i = 0; i < statement.values.size(); ++i)
            values.push_back(statement.nulls[i] ? nullptr : statement.values[i].c_str());
        sent = PQsendQueryPrepared(m_conn, statement.prepared.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                                   nullptr, 0) == 1;
    }
    sent = sent && PQpipelineSync(m_conn) == 1;
    // Every result is read to the pipeline's end, so the connection is ready for the next call
    // whatever failed: the first failure is kept, with the statement it came from.
    PGresult* failed = nullptr;
    // Until a statement is known to have failed, an error names the last of the batch.
    std::string_view failedSql = batch.empty() ? std::string_view() : std::string_view(batch.back().sql);
    Results results;
    for (std::size_t n = 0; sent && n < batch.size(); ++n) {
        PGresult* result = PQgetResult(m_conn);
        if (!result) {  // the connection failed
            sent = false;
            break;
        }
        const ExecStatusType status = PQresultStatus(result);
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok && !failed) {
            failed = result;
            failedSql = batch[n].sql;
        } else if (ok && n >= first) {
            results.emplace_back(result, &PQclear);
        } else if (ok && batch[n].rows) {
            *batch[n].rows = rowsOf(result);
            PQclear(result);
        } else {
            PQclear(result);
        }
        PQclear(PQgetResult(m_conn));  // the end of this statement's results
    }
    if (sent) {
        PGresult* sync = PQgetResult(m_conn);
        if (PQresultStatus(sync) != PGRES_PIPELINE_SYNC && !failed) failed = sync;
        else PQclear(sync);
    }
    // Left before fail(), since PQexec, which sends a new session's settings and a later ROLLBACK,
    // is refused in pipeline mode.
    PQexitPipelineMode(m_conn);
    if (!sent || failed || results.size() != wanted) {
        results.clear();
        fail(failed, failedSql, !committing);
    }
    return results;
}

// Columns come back as text or null whatever their SQL type: a count of 5 is the string "5".
// PQgetvalue gives an empty string for NULL, so PQgetisnull has to be asked first.
SqlRows PostgresConnection::rowsOf(PGresult* result) const {
    SqlRows rows;
    const int count = PQntuples(result);
    const int width = PQnfields(result);
    rows.reserve(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
        std::vector<SqlValue> columns;
        columns.reserve(static_cast<std::size_t>(width));
        for (int c = 0; c < width; ++c) {
            if (PQgetisnull(result, r, c))
                columns.emplace_back(nullptr);
            else
                columns.emplace_back(std::string(PQgetvalue(result, r, c), static_cast<std::size_t>(PQgetlength(result, r, c))));
        }
        rows.emplace_back(std::move(columns));
    }
    return rows;
}

// A transaction's first statement finds BEGIN held and travels behind it; with nothing held, the
// statement goes alone.
SqlRows PostgresConnection::exec(std::string_view sql, const SqlParams& params) {
    Queued statement = queued(sql, params);
    if (!m_held.empty()) {
        std::vector<Queued> one;
        one.push_back(std::move(statement));
        return rowsOf(pipeline(std::move(one), false).front().get());
    }
    std::vector<const char*> values;
    values.reserve(statement.values.size());
    for (std::size_t i = 0; i < statement.values.size(); ++i) values.push_back(statement.nulls[i] ? nullptr : statement.values[i].c_str());
    ++m_roundTrips;
    Result result(PQexecPrepared(m_conn, statement.prepared.c_str(), static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0),
                  &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    // fail() clears the result itself, so the smart pointer must let go of it.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result.release(), sql);
    return rowsOf(result.get());
}

void PostgresConnection::execLater(std::string_view sql, const SqlParams& params) {
    if (!m_open) {
        exec(sql, params);
        return;
    }
    hold(queued(sql, params));
}

// Inside a transaction `rows` is filled when the pipeline carrying the write is read, so it must
// outlive that later call; a write dropped by a rollback leaves it untouched.
void PostgresConnection::execLater(std::string_view sql, const SqlParams& params, SqlRows& rows) {
    if (!m_open) {
        rows = exec(sql, params);
        return;
    }
    Queued statement = queued(sql, params);
    statement.rows = &rows;
    hold(std::move(statement));
}

void PostgresConnection::hold(Queued statement) {
    m_held.push_back(std::move(statement));
    // A bounded pipeline: the database's answers to a long one could fill the socket while this
    // side still writes, and the values held cost memory.
    constexpr std::size_t kMostHeld = 64;
    // The openers count too: after a plain BEGIN, the 63rd write sends all 64. A held write's
    // failure is thrown by whichever call sends it.
    if (m_held.size() >= kMostHeld) pipeline({}, false);
}

std::vector<SqlRows> PostgresConnection::execAll(const std::vector<SqlStatement>& statements) {
    std::vector<Queued> batch;
    batch.reserve(statements.size());
    for (const SqlStatement& statement : statements) batch.push_back(queued(statement.sql, statement.params));
    std::vector<SqlRows> rows;
    if (batch.empty()) return rows;
    for (const auto& result : pipeline(std::move(batch), false)) rows.push_back(rowsOf(result.get()));
    return rows;
}

void PostgresConnection::execScript(std::string_view sql) {
    const bool ending = sql == "COMMIT" || sql == "ROLLBACK";
    if (ending) {
        // Cleared before anything is sent: when a COMMIT fails, the ROLLBACK after it finds no
        // open transaction here and so goes to the server instead of being dropped.
        const bool wasOpen = std::exchange(m_open, false);
        const bool writesHeld = std::ranges::any_of(m_held, [](const Queued& held) { return !held.prepared.empty(); });
        // A transaction that ran no statement has nothing to end; one rolled back drops what it held.
        if (wasOpen && !m_sent && (sql == "ROLLBACK" || !writesHeld)) {
            m_held.clear();
            return;
        }
        if (sql == "ROLLBACK") m_held.clear();
        if (!m_held.empty()) {
            // BEGIN, one write and COMMIT thus cost a single trip.
            std::vector<Queued> commit;
            commit.push_back({std::string(sql), {}, {}, {}, nullptr});
            pipeline(std::move(commit), true);
            return;
        }
    } else if (!m_held.empty()) {
        // What is held goes first, so the script runs inside the transaction already begun.
        pipeline({}, false);
    }
    ++m_roundTrips;
    const Result result(PQexec(m_conn, std::string(sql).c_str()), &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw SqlError(kindOf(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE)),
                       std::string("the script failed: ") + PQresultErrorMessage(result.get()));
}

}  // namespace morvane::server
