// What a successful sign-in hands back: the session's token and user, and the shop's profile.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

#include "core/auth/auth_user.h"

namespace morvane {

struct LoginResult {
    QString token;
    AuthUser user;
    std::optional<nlohmann::ordered_json> shop;             // when the reply's "shop" is an object
    std::optional<nlohmann::ordered_json> businessProfile;  // "business_profile", the same
    std::optional<QString> appLanguage;                     // the server's language of the user

    // "token" must be a non-empty text and "user" a readable user; otherwise ReplyFormatError,
    // since a session without either would be no session.
    static LoginResult fromReply(const nlohmann::ordered_json& reply);

    friend bool operator==(const LoginResult&, const LoginResult&) = default;
};

}  // namespace morvane
