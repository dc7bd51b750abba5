// One call of the server's API as its handlers see it, and the answer they give.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

namespace morvane::server {

using Json = nlohmann::ordered_json;

// One part of a multipart/form-data body.
struct FormPart {
    std::string body;
    bool isFile = false;  // sent with a file name
};

struct ApiCall {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> query;
    std::string token;  // the session token when both token headers carry the same one, else empty
    std::string pushId;  // "X-Sync-Push-Id"
    std::string clientAddress;  // the peer's IP address, as sign-in limits count tries by it
    Json body;           // the JSON body; null when there is none or it is not JSON
    std::map<std::string, FormPart> form;  // the parts of a multipart/form-data body, by name
    std::string origin;  // "https://" (or "http://") and the host the caller reached the server by, for links it hands out

    std::string queryValue(const std::string& key) const;
    // A text member of the body; empty when absent or not a text.
    std::string text(const char* key) const;
    // A text part of the form, without the spaces around it; empty when absent or a file.
    std::string formText(const std::string& name) const;
};

struct ApiReply {
    int status = 200;
    Json body;
    std::string bytes;        // sent in place of the body when not empty
    std::string contentType;  // of `bytes`
    std::int64_t retryAfterSeconds = 0;  // sent as "Retry-After" when above 0

    // "ok" first, then the members of `body`, moved: a pull's reply is not copied again.
    static ApiReply ok(Json body) {
        Json reply{{"ok", true}};
        // Room for every member first: a member past the room copies those before it.
        if (body.is_object()) reply.get_ref<Json::object_t&>().reserve(body.size() + 1);
        for (auto& member : body.items()) reply[member.key()] = std::move(member.value());
        return {200, std::move(reply), {}, {}};
    }
    static ApiReply refused(int status, const char* error, const char* code) {
        return {status, Json{{"ok", false}, {"error", error}, {"code", code}}, {}, {}};
    }
};

}  // namespace morvane::server
