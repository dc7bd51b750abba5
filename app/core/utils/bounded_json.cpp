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

}  // namespace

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
        case JsonReadFault::notJson:
            break;
    }
    return QStringLiteral("is not JSON");
}

}  // namespace morvane
