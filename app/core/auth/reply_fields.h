// Reading single fields of the account calls' replies, with the tolerance each field is given.
#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

namespace morvane {

// A text field: absent or null gives `fallback`; any value that is not text is a
// ReplyFormatError naming the key.
QString replyText(const nlohmann::ordered_json& reply, const char* key, const QString& fallback = {});
// Any value turned into text (a number as "7", a flag as "true"); none when absent or null.
std::optional<QString> replyValueText(const nlohmann::ordered_json& reply, const char* key);
// A required whole number ("id"); anything else is a ReplyFormatError naming the key.
std::int64_t replyId(const nlohmann::ordered_json& reply, const char* key);
// The flag only when it is the boolean true.
bool replyTrue(const nlohmann::ordered_json& reply, const char* key);
// The flag when it is true or the number 1, the two forms the server writes flags in.
bool replyTrueOrOne(const nlohmann::ordered_json& reply, const char* key);
// The value when it is a JSON object; none otherwise.
std::optional<nlohmann::ordered_json> replyObject(const nlohmann::ordered_json& reply, const char* key);

// The server's language of the signed-in user: "app_language", else "app_language" of the
// "user" object, as text; none when neither is there.
std::optional<QString> replyLanguage(const nlohmann::ordered_json& reply);

}  // namespace morvane
