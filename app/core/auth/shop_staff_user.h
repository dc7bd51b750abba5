// One staff login of the shop, as the staff screen lists it.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>

namespace morvane {

struct ShopStaffUser {
    std::int64_t id = 0;
    QString displayName{};  // "display_name", else the username, else empty
    QString phone{};
    QString role = QStringLiteral("waiter");       // the role key
    QString roleLabel = QStringLiteral("Waiter");  // "role_label", else the role key, else "Waiter"
    bool isActive = false;
    bool hasPin = false;

    // "id" must be a number and the text fields texts when present; otherwise ReplyFormatError.
    static ShopStaffUser fromJson(const nlohmann::ordered_json& json);

    friend bool operator==(const ShopStaffUser&, const ShopStaffUser&) = default;
};

}  // namespace morvane
