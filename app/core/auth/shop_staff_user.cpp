// Reading a staff row.
#include "core/auth/shop_staff_user.h"

#include <nlohmann/json.hpp>

#include "core/auth/reply_fields.h"

namespace morvane {

namespace {

// The first of the texts that is not empty; a blank name on a card helps nobody.
QString firstFilled(std::initializer_list<QString> texts) {
    for (const QString& text : texts)
        if (!text.isEmpty()) return text;
    return {};
}

}  // namespace

ShopStaffUser ShopStaffUser::fromJson(const nlohmann::ordered_json& json) {
    const QString role = replyText(json, "role");
    return {.id = replyId(json, "id"),
            .displayName = firstFilled({replyText(json, "display_name"), replyText(json, "username")}),
            .phone = replyText(json, "phone"),
            .role = firstFilled({role, QStringLiteral("waiter")}),
            .roleLabel = firstFilled({replyText(json, "role_label"), role, QStringLiteral("Waiter")}),
            .isActive = replyTrueOrOne(json, "is_active"),
            .hasPin = replyTrueOrOne(json, "has_pin")};
}

}  // namespace morvane
