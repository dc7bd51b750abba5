// The signed-in user as the back-office server describes it: an owner or a staff login of the shop.
#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

namespace morvane {

struct AuthUser {
    std::int64_t id = 0;  // account id of the owner or the staff login
    QString username{};   // sign-in name
    QString shopName{};
    bool isActive = true;                   // the server still allows the account
    bool isStaff = false;                   // a staff login of the shop, not the owner
    std::optional<std::int64_t> staffId{};  // the staff record of a staff login
    QString staffRole{};                    // the role's stored name; empty when none
    QString displayName{};

    // The server's form, also kept in the counter PIN cache: "id", "username", "shop_name",
    // "is_active", "is_staff", "staff_id", "staff_role", "display_name".
    //
    // None when the value is no object, "id" is no number (or no whole number that fits), or a text
    // field holds something other than text. A missing or null text is the empty text; the two
    // flags are true only for true or 1; "staff_id" counts only when it is a number.
    static std::optional<AuthUser> fromJson(const nlohmann::ordered_json& json);
    // The same keys in the same order; "staff_id" is null when there is none.
    nlohmann::ordered_json toJson() const;

    // The name the kitchen board shows for whoever acted: the display name, else the username.
    QString waiterLabel() const;

    friend bool operator==(const AuthUser&, const AuthUser&) = default;
};

}  // namespace morvane
