// The shop's staff logins and the roles the owner may give them.
#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <utility>

#include "core/auth/shop_staff_user.h"

namespace morvane {

struct StaffList {
    QList<ShopStaffUser> staff;
    QList<std::pair<QString, QString>> roles;  // role key → label, in the server's order

    // Rows that are not objects are skipped; a missing "staff" or "roles" is empty. A row that is
    // an object but unreadable is a ReplyFormatError.
    static StaffList fromReply(const nlohmann::ordered_json& reply);

    friend bool operator==(const StaffList&, const StaffList&) = default;
};

}  // namespace morvane
