// A cursor over the JSON text of a stored document that reads the few values a caller wants and
// steps over the rest unbuilt: walks of every document read their fields straight from the text.
// The small steps are inline: a walk of a year's documents takes them a hundred million times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvane {

class JsonTextScanner final {
public:
    explicit JsonTextScanner(std::string_view text) : m_text(text) {}

    // The next character after blanks is `c`.
    bool at(char c) {
        skipSpace();
        return m_pos < m_text.size() && m_text[m_pos] == c;
    }
    // A number is next: a minus or a digit.
    bool atNumber() {
        skipSpace();
        return m_pos < m_text.size() && (m_text[m_pos] == '-' || isDigit(m_text[m_pos]));
    }
    // Steps over `c` when it is next.
    bool take(char c) {
        if (!at(c)) return false;
        ++m_pos;
        return true;
    }
    // Nothing but blanks is left.
    bool done() {
        skipSpace();
        return m_pos == m_text.size();
    }
    // A string at the cursor; `plain` tells whether it held no escape (only then is `out` its text).
    bool string(std::string_view& out, bool& plain) {
        if (!take('"')) return false;
        const std::size_t start = m_pos;
        plain = true;
        // The texts of the documents are short: a plain loop beats a library search for each.
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '"') {
                out = m_text.substr(start, m_pos - start);
                ++m_pos;
                return true;
            }
            if (c == '\\') {
                plain = false;
                ++m_pos;  // the escaped character, a quote among them, is no end
            }
            ++m_pos;
        }
        return false;
    }
    // A plain whole number at the cursor: digits with an optional minus, no fraction or exponent.
    bool integer(std::int64_t& out);
    // A JSON number at the cursor as the document parser reads it: whole numbers as 64-bit
    // integers turned into doubles, the rest rounded to the nearest double. False for a text that
    // is no JSON number, or one out of a double's range (the parser's own reading then decides).
    bool number(double& out);
    // Any value at the cursor, nested ones whole; whether it was well formed as far as we look.
    bool skipValue();
    // The object at the cursor, member by member: `member(key)` reads the key's value, or steps
    // over it, and tells whether it could. False when the object is not well formed, a key holds
    // an escape, or `member` gave up.
    template <class Member>
    bool members(Member&& member) {
        if (!take('{')) return false;
        if (take('}')) return true;
        do {
            std::string_view key;
            bool plainKey = true;
            if (!string(key, plainKey) || !plainKey || !take(':') || !member(key)) return false;
        } while (take(','));
        return take('}');
    }
    // Skips the value at the cursor and gives its text.
    bool skipValue(std::string_view& skipped) {
        skipSpace();
        const std::size_t start = m_pos;
        if (!skipValue()) return false;
        skipped = m_text.substr(start, m_pos - start);
        return true;
    }

private:
    // The end of the JSON number that starts at `at`, or `at` itself when none does:
    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?; `whole` when it has no fraction or exponent.
    static std::size_t numberEnd(std::string_view text, std::size_t at, bool& whole);
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
    void skipSpace() {
        while (m_pos < m_text.size() && isSpace(m_text[m_pos])) ++m_pos;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

}  // namespace morvane
