#include "core/utils/json_text_writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/utils/utf8_text.h"

namespace morvane {

namespace {

// Whole numbers below it are written by the dump as plain digits, and every one of them is exact
// in a double; from it on the dump turns to an exponent.
constexpr double kWholeLimit = 1e15;

// As nlohmann escapes: the short forms it has, every other control character as \u00xx. The
// bytes between two escapes go over in one piece.
void appendEscaped(std::string& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t pending = 0;  // the first byte not yet written
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(utf8.data() + pending, i - pending);
        pending = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
        }
    }
    out.append(utf8.data() + pending, utf8.size() - pending);
    out += '"';
}

// Appends `text` quoted, straight from its UTF-16, when it is plain ASCII with nothing to escape
// (ids, names and numbers mostly are); returns false, with nothing appended, otherwise. One pass
// copies and checks at once, with no branch per character.
bool appendPlainAscii(std::string& out, QStringView text) {
    const char16_t* from = text.utf16();
    const auto size = static_cast<std::size_t>(text.size());
    const std::size_t at = out.size();
    out.resize(at + size + 2);
    char* to = out.data() + at;
    unsigned needsCare = 0;  // a control character, a quote, a backslash or anything beyond ASCII seen
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned c = from[i];
        needsCare |= unsigned(c - 0x20u >= 0x60u) | unsigned(c == u'"') | unsigned(c == u'\\');
        to[i + 1] = static_cast<char>(c);
    }
    if (needsCare != 0) {
        out.resize(at);
        return false;
    }
    to[0] = '"';
    to[size + 1] = '"';
    return true;
}

template <typename Integer>
void appendInteger(std::string& out, Integer value) {
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), end);
}

}  // namespace

JsonTextWriter& JsonTextWriter::beginObject() {
    open('{');
    return *this;
}

JsonTextWriter& JsonTextWriter::endObject() {
    close('}');
    return *this;
}

JsonTextWriter& JsonTextWriter::beginArray() {
    open('[');
    return *this;
}

JsonTextWriter& JsonTextWriter::endArray() {
    close(']');
    return *this;
}

JsonTextWriter& JsonTextWriter::key(std::string_view name) {
    // In one append where the name is short, as the code's names are: every record names each of
    // its fields, and every append checks the room anew.
    std::array<char, 64> quoted;
    if (name.size() + 4 > quoted.size()) {
        beforeValue();
        m_text += '"';
        m_text += name;
        m_text += "\":";
    } else {
        char* to = quoted.data();
        if (m_afterValue) *to++ = ',';
        *to++ = '"';
        for (const char c : name) *to++ = c;
        *to++ = '"';
        *to++ = ':';
        m_text.append(quoted.data(), static_cast<std::size_t>(to - quoted.data()));
    }
    m_afterValue = false;
    return *this;
}

JsonTextWriter& JsonTextWriter::text(const QString& value) {
    beforeValue();
    // QString's UTF-8 is always well formed, so nothing is left for a replacement to mend.
    if (!appendPlainAscii(m_text, value)) appendEscaped(m_text, utf8Of(value));
    m_afterValue = true;
    return *this;
}

JsonTextWriter& JsonTextWriter::utf8Text(std::string_view value) {
    beforeValue();
    appendEscaped(m_text, value);
    m_afterValue = true;
    return *this;
}

JsonTextWriter& JsonTextWriter::real(double value) {
    beforeValue();
    // The dump's own number form, which is not always the shortest one std::to_chars gives, taken
    // from the routine the dump calls: a document and a serializer for each number cost five
    // times as much as the digits.
    if (!std::isfinite(value)) {
        m_text += "null";
    } else if (std::abs(value) < kWholeLimit && value == std::trunc(value)) {
        // A whole number is its digits and ".0" in that form (-0.0 keeps its sign), with no
        // digit search of its own; most quantities, stocks and prices are whole.
        std::array<char, 24> digits;
        char* end = digits.data();
        if (std::signbit(value)) *end++ = '-';
        end =
            std::to_chars(end, digits.data() + digits.size(), static_cast<std::int64_t>(std::abs(value))).ptr;
        *end++ = '.';
        *end++ = '0';
        m_text.append(digits.data(), end);
    } else {
        std::array<char, 64> digits;  // the dump's own buffer size
        char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
        m_text.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
    }
    m_afterValue = true;
    return *this;
}

JsonTextWriter& JsonTextWriter::integer(std::int64_t value) {
    beforeValue();
    appendInteger(m_text, value);
    m_afterValue = true;
    return *this;
}

JsonTextWriter& JsonTextWriter::integer(std::uint64_t value) {
    beforeValue();
    appendInteger(m_text, value);
    m_afterValue = true;
    return *this;
}

JsonTextWriter& JsonTextWriter::optionalInteger(const std::optional<std::int64_t>& value) {
    return value ? integer(*value) : null();
}

JsonTextWriter& JsonTextWriter::boolean(bool value) {
    beforeValue();
    m_text += value ? "true" : "false";
    m_afterValue = true;
    return *this;
}

JsonTextWriter& JsonTextWriter::null() {
    beforeValue();
    m_text += "null";
    m_afterValue = true;
    return *this;
}

std::string JsonTextWriter::take() {
    m_afterValue = false;
    return std::exchange(m_text, std::string());
}

void JsonTextWriter::beforeValue() {
    if (m_afterValue) m_text += ',';
}

void JsonTextWriter::open(char bracket) {
    beforeValue();
    m_text += bracket;
    m_afterValue = false;
}

void JsonTextWriter::close(char bracket) {
    m_text += bracket;
    m_afterValue = true;
}

}  // namespace morvane
