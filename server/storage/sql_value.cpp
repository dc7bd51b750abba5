/*
 * Reads a column as the type the caller asks for, whatever type the database gave it. A column
 * past the end of the row throws std::out_of_range, while a value that cannot be converted gives 0
 * or the empty text.
 */
#include "server/storage/sql_value.h"

#include <charconv>
#include <cmath>

namespace morvane::server {

// A real loses its fraction, 3.9 giving 3.
std::int64_t SqlRow::integer(std::size_t column) const {
    const SqlValue& value = m_columns.at(column);
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return *whole;
    if (const auto* real = std::get_if<double>(&value)) return std::isfinite(*real) ? static_cast<std::int64_t>(*real) : 0;
    if (const auto* text = std::get_if<std::string>(&value)) {
        std::int64_t parsed = 0;
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), parsed);
        // The whole text has to be the number: "12" gives 12, but "12x" and "12.5" give 0.
        return error == std::errc() && end == text->data() + text->size() ? parsed : 0;
    }
    return 0;
}

double SqlRow::real(std::size_t column) const {
    const SqlValue& value = m_columns.at(column);
    if (const auto* real = std::get_if<double>(&value)) return *real;
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<double>(*whole);
    if (const auto* text = std::get_if<std::string>(&value)) {
        double parsed = 0;
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), parsed);
        // from_chars also accepts "inf" and "nan", which the last check turns into 0.
        return error == std::errc() && end == text->data() + text->size() && std::isfinite(parsed) ? parsed : 0;
    }
    return 0;
}

std::string SqlRow::text(std::size_t column) const {
    const SqlValue& value = m_columns.at(column);
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return std::to_string(*whole);
    if (const auto* real = std::get_if<double>(&value)) {
        char buffer[32];
        // Without a precision to_chars writes the shortest text that reads back as the same
        // double, so 0.1 gives "0.1".
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, *real);
        return error == std::errc() ? std::string(buffer, end) : std::string();
    }
    return {};
}

}  // namespace morvane::server
