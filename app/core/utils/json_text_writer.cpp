#include "core/utils/json_text_writer.h"

#include <array>
#include <charconv>
#include <utility>

#include <nlohmann/json.hpp>

namespace morvane {

namespace {

// As nlohmann escapes: the short forms it has, every other control character as \u00xx.
void appendEscaped(std::string& out, const QByteArray& utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : utf8) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += kHex[(c >> 4) & 0xF];
                    out += kHex[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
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
    beforeValue();
    m_text += '"';
    m_text += name;
    m_text += "\":";
    m_afterValue = false;
    return *this;
}

JsonTextWriter& JsonTextWriter::text(const QString& value) {
    beforeValue();
    // QString's UTF-8 is always well formed, so nothing is left for a replacement to mend.
    appendEscaped(m_text, value.toUtf8());
    m_afterValue = true;
    return *this;
}

JsonTextWriter& JsonTextWriter::real(double value) {
    beforeValue();
    // Its own number form, which is not always the shortest one std::to_chars gives.
    m_text += nlohmann::ordered_json(value).dump();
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
