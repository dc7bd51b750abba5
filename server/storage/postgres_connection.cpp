#include "server/storage/postgres_connection.h"

#include <libpq-fe.h>

#include <charconv>
#include <memory>

namespace morvane::server {

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// SQLSTATE classes of PostgreSQL's errors, as the server tells callers about them.
SqlError::Kind kindOf(const char* state) {
    const std::string code = state ? state : "";
    if (code == "40001" || code == "40P01" || code == "55P03") return SqlError::Kind::retry;
    if (code == "23505") return SqlError::Kind::uniqueViolation;
    if (code.starts_with("53")) return SqlError::Kind::full;  // disk full, out of memory, too many connections
    return SqlError::Kind::other;
}

std::string textOf(const SqlValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return std::to_string(*whole);
    if (const auto* real = std::get_if<double>(&value)) {
        char buffer[32];
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, *real);
        return error == std::errc() ? std::string(buffer, end) : std::string("0");
    }
    return {};
}

}  // namespace

PostgresConnection::PostgresConnection(const std::string& conninfo) : m_conn(PQconnectdb(conninfo.c_str())) {
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        const std::string message = m_conn ? PQerrorMessage(m_conn) : "out of memory";
        PQfinish(m_conn);
        m_conn = nullptr;
        throw SqlError(SqlError::Kind::other, "cannot reach the database: " + message);
    }
    // Every answer of a push is on the disk, as on SQLite; and no statement waits for ever on a lock.
    execScript("SET synchronous_commit = on; SET lock_timeout = '10s'; SET client_min_messages = warning;");
}

PostgresConnection::~PostgresConnection() { PQfinish(m_conn); }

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

void PostgresConnection::fail(PGresult* result, std::string_view sql) {
    const std::string message = "\"" + std::string(sql) + "\" failed: " + (result ? PQresultErrorMessage(result) : PQerrorMessage(m_conn));
    const SqlError::Kind kind = kindOf(result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr);
    PQclear(result);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        // The database went away (a restart, a fail-over): the next call starts on a new
        // connection, and this whole transaction may be run again.
        PQreset(m_conn);
        m_statements.clear();
        throw SqlError(SqlError::Kind::retry, message);
    }
    throw SqlError(kind, message);
}

PGresult* PostgresConnection::execAfterBegin(const std::string& name, const std::vector<const char*>& values, std::string_view sql) {
    const std::vector<std::string> begin = std::move(m_begin);
    m_begin.clear();
    bool sent = PQenterPipelineMode(m_conn) == 1;
    for (const std::string& part : begin)
        sent = sent && PQsendQueryParams(m_conn, part.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    sent = sent && PQsendQueryPrepared(m_conn, name.c_str(), static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0) == 1;
    sent = sent && PQpipelineSync(m_conn) == 1;
    // Every result is read to the pipeline's end, so the connection is ready for the next call
    // whatever failed: the first failure is kept, and the statement's result when all went well.
    PGresult* failed = nullptr;
    PGresult* answer = nullptr;
    std::size_t results = sent ? begin.size() + 1 : 0;
    for (std::size_t n = 0; n < results; ++n) {
        PGresult* result = PQgetResult(m_conn);
        const ExecStatusType status = PQresultStatus(result);
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok && !failed) {
            failed = result;
        } else if (ok && n == begin.size()) {
            answer = result;
        } else {
            PQclear(result);
        }
        if (!result) break;  // the connection failed
        PQclear(PQgetResult(m_conn));  // the end of this query's results
    }
    if (sent) {
        PGresult* sync = PQgetResult(m_conn);
        if (PQresultStatus(sync) != PGRES_PIPELINE_SYNC && !failed) failed = sync;
        else PQclear(sync);
    }
    PQexitPipelineMode(m_conn);
    if (!sent || failed || !answer) {
        PQclear(answer);
        fail(failed, sql);
    }
    return answer;
}

SqlRows PostgresConnection::exec(std::string_view sql, const SqlParams& params) {
    const std::string& name = statementFor(sql);
    std::vector<std::string> texts;
    std::vector<const char*> values;
    texts.reserve(params.size());
    for (const SqlValue& param : params) texts.push_back(textOf(param));
    for (std::size_t i = 0; i < params.size(); ++i)
        values.push_back(std::holds_alternative<std::nullptr_t>(params[i]) ? nullptr : texts[i].c_str());
    Result result(m_begin.empty() ? PQexecPrepared(m_conn, name.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                                                   nullptr, 0)
                                  : execAfterBegin(name, values, sql),
                  &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result.release(), sql);
    SqlRows rows;
    const int count = PQntuples(result.get());
    const int width = PQnfields(result.get());
    rows.reserve(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
        std::vector<SqlValue> columns;
        columns.reserve(static_cast<std::size_t>(width));
        for (int c = 0; c < width; ++c) {
            if (PQgetisnull(result.get(), r, c))
                columns.emplace_back(nullptr);
            else
                columns.emplace_back(std::string(PQgetvalue(result.get(), r, c), static_cast<std::size_t>(PQgetlength(result.get(), r, c))));
        }
        rows.emplace_back(std::move(columns));
    }
    return rows;
}

void PostgresConnection::execScript(std::string_view sql) {
    std::string script(sql);
    if (!m_begin.empty()) {
        std::string begin;
        for (const std::string& part : m_begin) begin += part + "; ";
        m_begin.clear();
        // A transaction that ran no statement has nothing to end.
        if (script == "COMMIT" || script == "ROLLBACK") return;
        script = begin + script;
    }
    const Result result(PQexec(m_conn, script.c_str()), &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw SqlError(kindOf(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE)),
                       std::string("the script failed: ") + PQresultErrorMessage(result.get()));
}

}  // namespace morvane::server
