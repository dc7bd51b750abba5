#include "features/recipe/data/recipe_doc_peek.h"

#include <charconv>
#include <cstring>

namespace morvane {

namespace {

class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    bool at(char c) {
        skipSpace();
        return m_pos < m_text.size() && m_text[m_pos] == c;
    }
    bool take(char c) {
        if (!at(c)) return false;
        ++m_pos;
        return true;
    }
    bool done() {
        skipSpace();
        return m_pos == m_text.size();
    }
    // A string at the cursor; `plain` tells whether it held no escape (only then is `out` its text).
    bool string(std::string_view& out, bool& plain) {
        if (!take('"')) return false;
        const std::size_t start = m_pos;
        // memchr runs over the long texts of the documents far faster than a loop of our own.
        const char* const begin = m_text.data();
        const char* const end = begin + m_text.size();
        const char* cursor = begin + m_pos;
        for (;;) {
            const auto* quote = static_cast<const char*>(std::memchr(cursor, '"', end - cursor));
            if (!quote) return false;
            std::size_t slashes = 0;
            for (const char* back = quote; back > begin + start && back[-1] == '\\'; --back) ++slashes;
            cursor = quote + 1;
            if (slashes % 2 != 0) continue;  // an escaped quote
            out = m_text.substr(start, quote - begin - start);
            plain = out.find('\\') == std::string_view::npos;
            m_pos = cursor - begin;
            return true;
        }
    }
    // A plain whole number at the cursor: digits with an optional minus, no fraction or exponent.
    bool integer(std::int64_t& out) {
        skipSpace();
        const char* const begin = m_text.data() + m_pos;
        const char* const end = m_text.data() + m_text.size();
        const auto [next, error] = std::from_chars(begin, end, out);
        if (error != std::errc() || next == begin) return false;
        if (next < end && (*next == '.' || *next == 'e' || *next == 'E')) return false;
        m_pos += static_cast<std::size_t>(next - begin);
        return true;
    }
    // Any value at the cursor, nested ones whole; whether it was well formed as far as we look.
    bool skipValue() {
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
               m_text[m_pos] != ' ' && m_text[m_pos] != '\n' && m_text[m_pos] != '\t' && m_text[m_pos] != '\r')
            ++m_pos;
        return m_pos > start;
    }

private:
    void skipSpace() {
        while (m_pos < m_text.size() &&
               (m_text[m_pos] == ' ' || m_text[m_pos] == '\n' || m_text[m_pos] == '\t' || m_text[m_pos] == '\r'))
            ++m_pos;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

std::string* fieldFor(RecipeDocIndexFields& fields, std::string_view key) {
    if (key == "kind") return &fields.kind;
    if (key == "sourceId") return &fields.sourceId;
    if (key == "clientTransactionId") return &fields.clientTransactionId;
    if (key == "recipeId") return &fields.recipeId;
    return nullptr;
}

}  // namespace

std::optional<RecipeDocIndexFields> peekRecipeDocIndexFields(std::string_view text) {
    Scanner scan(text);
    if (!scan.take('{')) return std::nullopt;
    RecipeDocIndexFields fields;
    if (!scan.take('}')) {
        do {
            std::string_view key;
            bool plainKey = true;
            if (!scan.string(key, plainKey) || !plainKey || !scan.take(':')) return std::nullopt;
            if (key == "updatedAtMs") {
                if (!scan.integer(fields.updatedAtMs)) return std::nullopt;
            } else if (std::string* field = fieldFor(fields, key)) {
                std::string_view value;
                bool plain = true;
                if (!scan.at('"') || !scan.string(value, plain) || !plain) return std::nullopt;
                *field = std::string(value);
            } else if (!scan.skipValue()) {
                return std::nullopt;
            }
        } while (scan.take(','));
        if (!scan.take('}')) return std::nullopt;
    }
    if (!scan.done()) return std::nullopt;
    return fields;
}

}  // namespace morvane
