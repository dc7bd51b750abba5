/*
 * Lookups by which handlers read a call's query, JSON body and form, where a missing or unsuitable
 * value comes back as an empty string instead of an error.
 */
#include "server/http/api_call.h"

namespace morvane::server {

std::string ApiCall::queryValue(const std::string& key) const {
    // When a key is repeated in the query, a multimap's find may return any of its values.
    const auto found = query.find(key);
    return found == query.end() ? std::string() : found->second;
}

std::string ApiCall::text(const char* key) const {
    if (!body.is_object()) return {};
    const auto found = body.find(key);
    return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string ApiCall::formText(const std::string& name) const {
    const auto found = form.find(name);
    if (found == form.end() || found->second.isFile) return {};
    const std::string& text = found->second.body;
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    // For " ab " first is 1 and the last kept index is 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace morvane::server
