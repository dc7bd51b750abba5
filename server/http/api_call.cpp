#include "server/http/api_call.h"

namespace morvane::server {

std::string ApiCall::queryValue(const std::string& key) const {
    const auto found = query.find(key);
    return found == query.end() ? std::string() : found->second;
}

std::string ApiCall::text(const char* key) const {
    if (!body.is_object()) return {};
    const auto found = body.find(key);
    return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace morvane::server
