// Reading a server's answer.
#include "core/network/http_response.h"

#include <nlohmann/json.hpp>

namespace morvane {

QByteArray HttpResponse::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

std::optional<nlohmann::ordered_json> HttpResponse::jsonObject() const {
    nlohmann::ordered_json json =
        nlohmann::ordered_json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    return json;
}

}  // namespace morvane
