// JSON from outside, parsed only once its depth is known to be bounded.
#include "core/utils/bounded_json.h"

namespace morvane {

namespace {

// Whether no list or object of `text` opens deeper than kMaxJsonDepth. Brackets inside strings do
// not count; for text that is not JSON the answer matters little, as the parse refuses it anyway.
bool depthWithinBound(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character, a quote among them, is part of the string
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > kMaxJsonDepth) return false;
                break;
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
    }
    return true;
}

using Json = nlohmann::ordered_json;

// What a parsed value holds in memory, in bytes, as a 64-bit build lays it out: a 16-byte slot in
// its list or object with as much again for the room the list grows into; an object member's key
// string beside it; a list's or object's own block; a text's string block, and its characters
// once they pass the 15 a string keeps inline.
struct JsonValueCost {
    static constexpr std::size_t kValue = 32;
    static constexpr std::size_t kMember = 48;
    static constexpr std::size_t kContainer = 32;
    static constexpr std::size_t kText = 48;
    static constexpr std::size_t kInlineChars = 15;

    static std::size_t charsOf(const std::string& text) {
        return text.size() > kInlineChars ? text.size() + 17 : 0;
    }
};

// Walks the text as the parser does, adding up what its values would take, and stops the walk
// once that passes the budget: nothing is made, so a text refused here never takes more memory
// than itself.
class ValueCount {
public:
    explicit ValueCount(std::size_t budget) : m_left(budget) {}

    bool overBudget() const { return m_over; }

    bool null() { return take(JsonValueCost::kValue); }
    bool boolean(bool) { return take(JsonValueCost::kValue); }
    bool number_integer(Json::number_integer_t) { return take(JsonValueCost::kValue); }
    bool number_unsigned(Json::number_unsigned_t) { return take(JsonValueCost::kValue); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return take(JsonValueCost::kValue); }
    bool string(Json::string_t& value) {
        return take(JsonValueCost::kValue + JsonValueCost::kText + JsonValueCost::charsOf(value));
    }
    bool binary(Json::binary_t& value) { return take(JsonValueCost::kValue + JsonValueCost::kText + value.size()); }
    bool start_object(std::size_t) { return take(JsonValueCost::kValue + JsonValueCost::kContainer); }
    bool key(Json::string_t& key) { return take(JsonValueCost::kMember + JsonValueCost::charsOf(key)); }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return take(JsonValueCost::kValue + JsonValueCost::kContainer); }
    bool end_array() { return true; }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&) {
        return false;
    }

private:
    bool take(std::size_t bytes) {
        if (bytes > m_left) {
            m_over = true;
            return false;
        }
        m_left -= bytes;
        return true;
    }

    std::size_t m_left;
    bool m_over = false;
};

}  // namespace

std::expected<nlohmann::ordered_json, JsonReadFault> readBoundedJson(std::string_view text,
                                                                     std::size_t maxValueBytes) {
    if (!depthWithinBound(text)) return std::unexpected(JsonReadFault::tooDeep);
    // The text is walked once to count, then once more to make its values: a second pass of the
    // parser costs less than the memory a refused text would have taken.
    ValueCount count(maxValueBytes);
    if (!Json::sax_parse(text.begin(), text.end(), &count))
        return std::unexpected(count.overBudget() ? JsonReadFault::tooLarge : JsonReadFault::notJson);
    return readBoundedJson(text);
}

std::expected<nlohmann::ordered_json, JsonReadFault> readBoundedJson(std::string_view text) {
    if (!depthWithinBound(text)) return std::unexpected(JsonReadFault::tooDeep);
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) return std::unexpected(JsonReadFault::notJson);
    return json;
}

std::expected<nlohmann::ordered_json, JsonReadFault> readBoundedJson(const QByteArray& text) {
    return readBoundedJson(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

QString jsonReadFaultText(JsonReadFault fault) {
    switch (fault) {
        case JsonReadFault::tooDeep:
            return QStringLiteral("nests deeper than %1 levels").arg(kMaxJsonDepth);
        case JsonReadFault::tooLarge:
            return QStringLiteral("is too large to read");
        case JsonReadFault::notJson:
            break;
    }
    return QStringLiteral("is not JSON");
}

}  // namespace morvane
