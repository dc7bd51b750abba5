// Reading the staff reply.
#include "core/auth/staff_list.h"

#include <nlohmann/json.hpp>

#include "core/auth/reply_fields.h"
#include "core/utils/json_text.h"

namespace morvane {

StaffList StaffList::fromReply(const nlohmann::ordered_json& reply) {
    StaffList list;
    // A "staff" that is no array leaves the list empty. One unreadable row throws out of the whole
    // call, so no partial list is returned.
    if (const auto staff = reply.find("staff"); staff != reply.end() && staff->is_array())
        for (const nlohmann::ordered_json& row : *staff)
            if (row.is_object()) list.staff.append(ShopStaffUser::fromJson(row));
    // ordered_json keeps the keys as they were received, which gives the roles their order.
    if (const std::optional<nlohmann::ordered_json> roles = replyObject(reply, "roles"))
        for (const auto& [key, label] : roles->items())
            list.roles.append({QString::fromStdString(key), jsonValueText(label)});
    return list;
}

}  // namespace morvane
