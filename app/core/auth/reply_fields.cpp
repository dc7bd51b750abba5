// Field readers of the account replies.
#include "core/auth/reply_fields.h"

#include <nlohmann/json.hpp>

#include "core/auth/account_reply.h"
#include "core/utils/json_text.h"

namespace morvane {

using Json = nlohmann::ordered_json;

namespace {

// Gives one answer, nullptr, for a reply that is no object, a missing key and a JSON null. The
// pointer leads into the reply and is valid only as long as the reply is.
const Json* present(const Json& reply, const char* key) {
    if (!reply.is_object()) return nullptr;
    const auto found = reply.find(key);
    return found == reply.end() || found->is_null() ? nullptr : &*found;
}

}  // namespace

QString replyText(const Json& reply, const char* key, const QString& fallback) {
    const Json* value = present(reply, key);
    if (!value) return fallback;
    if (!value->is_string()) throw ReplyFormatError(std::string("the reply's \"") + key + "\" is not text");
    return QString::fromStdString(value->get_ref<const std::string&>());
}

std::optional<QString> replyValueText(const Json& reply, const char* key) {
    const Json* value = present(reply, key);
    if (!value) return std::nullopt;
    return jsonValueText(*value);
}

std::int64_t replyId(const Json& reply, const char* key) {
    const Json* value = present(reply, key);
    // A missing key and a value that jsonInteger cannot read end in the same error, so no caller
    // gets a made-up id.
    const std::optional<std::int64_t> id = value ? jsonInteger(*value) : std::nullopt;
    if (!id) throw ReplyFormatError(std::string("the reply's \"") + key + "\" is not a number");
    return *id;
}

bool replyTrue(const Json& reply, const char* key) {
    const Json* value = present(reply, key);
    // The number 1 and the text "true" both give false, without an error.
    return value && value->is_boolean() && value->get<bool>();
}

bool replyTrueOrOne(const Json& reply, const char* key) {
    const Json* value = present(reply, key);
    if (!value) return false;
    if (value->is_boolean()) return value->get<bool>();
    // Compared as a double, so 1 and 1.0 both count; 2 and the text "1" do not.
    return value->is_number() && value->get<double>() == 1.0;
}

std::optional<Json> replyObject(const Json& reply, const char* key) {
    const Json* value = present(reply, key);
    if (!value || !value->is_object()) return std::nullopt;
    // Returns a copy, which may outlive the reply.
    return *value;
}

std::optional<QString> replyLanguage(const Json& reply) {
    // Any top-level value but null wins, even when the user object names another language.
    if (std::optional<QString> language = replyValueText(reply, "app_language")) return language;
    if (const std::optional<Json> user = replyObject(reply, "user"))
        return replyValueText(*user, "app_language");
    return std::nullopt;
}

}  // namespace morvane
