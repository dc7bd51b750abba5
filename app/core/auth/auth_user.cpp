// Reading and writing the server's form of a signed-in user.
#include "core/auth/auth_user.h"

#include <nlohmann/json.hpp>

#include "core/utils/json_text.h"

namespace morvane {

using Json = nlohmann::ordered_json;

namespace {

// False when the key holds something other than text; a missing key or null leaves `out` empty.
bool readText(const Json& json, const char* key, QString& out) {
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) return true;
    if (!found->is_string()) return false;
    out = QString::fromStdString(found->get_ref<const std::string&>());
    return true;
}

// The number is compared as a double, so 1 and 1.0 both give true while 2 gives false. Unlike
// readText, a value of another kind never refuses the user: the text "1" simply reads as false.
bool readFlag(const Json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end()) return false;
    if (found->is_boolean()) return found->get<bool>();
    return found->is_number() && found->get<double>() == 1.0;
}

}  // namespace

std::optional<AuthUser> AuthUser::fromJson(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    const auto id = json.find("id");
    if (id == json.end()) return std::nullopt;
    // An "id" of 12.0 is taken as 12; the text "12" and the number 1e30 give none, which refuses
    // the whole user.
    const std::optional<std::int64_t> userId = jsonInteger(*id);
    if (!userId) return std::nullopt;

    AuthUser user;
    user.id = *userId;
    if (!readText(json, "username", user.username) || !readText(json, "shop_name", user.shopName) ||
        !readText(json, "staff_role", user.staffRole) || !readText(json, "display_name", user.displayName))
        return std::nullopt;
    // A missing "is_active" reads as false here, although a default-built AuthUser has isActive
    // true.
    user.isActive = readFlag(json, "is_active");
    user.isStaff = readFlag(json, "is_staff");
    // A "staff_id" that is no integer, such as the text "7", leaves staffId empty and does not
    // refuse the user.
    if (const auto staffId = json.find("staff_id"); staffId != json.end()) user.staffId = jsonInteger(*staffId);
    return user;
}

Json AuthUser::toJson() const {
    // An ordered_json keeps keys in the order they are first assigned, so reordering these lines
    // changes the written text.
    Json json = Json::object();
    json["id"] = id;
    json["username"] = username.toStdString();
    json["shop_name"] = shopName.toStdString();
    json["is_active"] = isActive;
    json["is_staff"] = isStaff;
    json["staff_id"] = staffId ? Json(*staffId) : Json(nullptr);
    json["staff_role"] = staffRole.toStdString();
    json["display_name"] = displayName.toStdString();
    return json;
}

// "  Asha K " gives "Asha K"; a display name of spaces only falls back to the username, which is
// returned untrimmed.
QString AuthUser::waiterLabel() const {
    const QString name = displayName.trimmed();
    return name.isEmpty() ? username : name;
}

}  // namespace morvane
