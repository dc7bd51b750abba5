// The values a statement binds and a row gives back, the same for every database the server runs on.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace morvane::server {

// Null, a whole number, a real number or a text. Booleans are stored as the integers 1 and 0.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
using SqlParams = std::vector<SqlValue>;

// One row of a result, its columns in the order of the statement's select list.
class SqlRow final {
public:
    explicit SqlRow(std::vector<SqlValue> columns) : m_columns(std::move(columns)) {}

    bool isNull(std::size_t column) const { return std::holds_alternative<std::nullptr_t>(m_columns.at(column)); }
    // A null reads as 0 or the empty text; a text column holding a number is read as that number, as
    // PostgreSQL hands every column over as text.
    std::int64_t integer(std::size_t column) const;
    double real(std::size_t column) const;
    std::string text(std::size_t column) const;

private:
    std::vector<SqlValue> m_columns;
};

using SqlRows = std::vector<SqlRow>;

// Why a statement failed. `retry` is set where running the whole transaction again may succeed
// (a deadlock, a serialization failure, a lock that timed out); `full` where the disk or the
// database refused to grow, which a caller reports as such and never as a bad request.
class SqlError final : public std::runtime_error {
public:
    enum class Kind { other, retry, full, uniqueViolation };
    SqlError(Kind kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

}  // namespace morvane::server
