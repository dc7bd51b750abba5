// Reading a server's answer.
#include "core/network/http_response.h"

#include "core/utils/bounded_json.h"

namespace morvane {

QByteArray HttpResponse::header(const QByteArray& name) const {
    // A repeated name yields its first value, in list order.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

std::optional<nlohmann::ordered_json> HttpResponse::jsonObject() const {
    std::expected<nlohmann::ordered_json, JsonReadFault> json = readBoundedJson(body);
    // The fault is ruled out first, since only a successful read holds a value; a body of [1]
    // parses but is no object.
    if (!json || !json->is_object()) return std::nullopt;
    return std::move(*json);
}

}  // namespace morvane
