/*
 * Steps through JSON text in place, moving one position forward as values are read or skipped,
 * without building a document. Numbers are first measured against the JSON grammar and then
 * converted the way the parser would, so both give the same double. A false result means the value
 * could not be read here, and the caller should give up on the text.
 */
#include "features/recipe/data/json_text_scanner.h"

#include <charconv>

namespace morvane {

// Returns the position just past the number, or `at` unchanged when there is none. `whole` turns
// false once a fraction or an exponent is read.
std::size_t JsonTextScanner::numberEnd(std::string_view text, std::size_t at, bool& whole) {
    const std::size_t start = at;
    const auto digits = [&] {
        const std::size_t first = at;
        while (at < text.size() && isDigit(text[at])) ++at;
        return at > first;
    };
    whole = true;
    if (at < text.size() && text[at] == '-') ++at;
    // JSON allows no digits after a leading zero, so for "01" the number ends after the 0.
    if (at < text.size() && text[at] == '0') {
        ++at;
    } else if (!digits()) {
        return start;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!digits()) return start;
        whole = false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (!digits()) return start;
        whole = false;
    }
    return at;
}

bool JsonTextScanner::integer(std::int64_t& out) {
    skipSpace();
    const char* const begin = m_text.data() + m_pos;
    const char* const end = m_text.data() + m_text.size();
    const auto [next, error] = std::from_chars(begin, end, out);
    if (error != std::errc() || next == begin) return false;
    // For "12.5" from_chars stops after 12. That is refused rather than cut short: the position
    // stays before the number, though `out` already holds 12.
    if (next < end && (*next == '.' || *next == 'e' || *next == 'E')) return false;
    m_pos += static_cast<std::size_t>(next - begin);
    return true;
}

bool JsonTextScanner::number(double& out) {
    skipSpace();
    bool whole = true;
    const std::size_t end = numberEnd(m_text, m_pos, whole);
    if (end == m_pos) return false;
    const char* const first = m_text.data() + m_pos;
    const char* const last = m_text.data() + end;
    // Whole numbers the parser holds as 64-bit integers; one too big for that it reads as a double.
    if (whole && *first == '-') {
        // Going through an integer also turns "-0" into a plain 0, without the sign a double would
        // keep.
        std::int64_t value = 0;
        if (std::from_chars(first, last, value).ec == std::errc()) {
            out = static_cast<double>(value);
            m_pos = end;
            return true;
        }
    } else if (whole) {
        std::uint64_t value = 0;
        if (std::from_chars(first, last, value).ec == std::errc()) {
            out = static_cast<double>(value);
            m_pos = end;
            return true;
        }
    }
    // Reached by fractions, exponents and whole numbers beyond 64 bits. 1e999 is out of a double's
    // range and fails here.
    if (std::from_chars(first, last, out).ec != std::errc()) return false;
    m_pos = end;
    return true;
}

bool JsonTextScanner::skipValue() {
    skipSpace();
    if (m_pos >= m_text.size()) return false;
    const char first = m_text[m_pos];
    if (first == '"') {
        std::string_view ignored;
        bool plain = true;
        return string(ignored, plain);
    }
    if (first == '{' || first == '[') {
        int depth = 0;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            // Strings are stepped over whole, so a bracket inside one, as in {"a":"}"}, does not
            // change the depth.
            if (c == '"') {
                std::string_view ignored;
                bool plain = true;
                if (!string(ignored, plain)) return false;
                continue;
            }
            ++m_pos;
            if (c == '{' || c == '[') ++depth;
            else if ((c == '}' || c == ']') && --depth == 0) return true;
        }
        return false;
    }
    const std::size_t start = m_pos;
    while (m_pos < m_text.size() && m_text[m_pos] != ',' && m_text[m_pos] != '}' && m_text[m_pos] != ']' &&
           !isSpace(m_text[m_pos]))
        ++m_pos;
    // An empty run means the value is missing, as in {"a":,}.
    return m_pos > start;
}

}  // namespace morvane
