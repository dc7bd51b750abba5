// What the current role may do: the fixed table of roles and permissions, and the device's role.
#pragma once

#include <QString>

#include <set>

#include "core/auth/app_permission.h"
#include "core/auth/staff_role.h"

namespace morvane {

enum class RoleChange {
    stored,
    lockedByServer,       // a staff login: its role comes from the server
    needsUserManagement,  // the new role has rights the current one lacks
};

// Keeps no state of its own: the role is read from the session (AuthSession) and from
// "staff_role_v1" in the box "settings" at every call.
class PermissionService final {
public:
    static PermissionService& instance();

    PermissionService(const PermissionService&) = delete;
    PermissionService& operator=(const PermissionService&) = delete;

    // A staff login works under the role the server gave it; otherwise (an owner login, or nobody
    // signed in) the device's stored role applies, the owner when none was ever stored.
    StaffRole role() const;
    bool can(AppPermission permission) const;
    // "Your role (Cashier) cannot access Reports.", in the current language.
    QString deniedMessage(AppPermission permission) const;
    bool roleLockedByServer() const;

    // The owner's choice on the staff-role screen. Moving to a role with a right the current one
    // lacks needs userManagement: without it a device set to cashier could raise itself to owner.
    RoleChange setRole(StaffRole role);
    // The role the server gave a staff login or a counter PIN switch; stored without condition.
    void applyServerRole(StaffRole role);

    // The fixed table; ordered as the permissions are.
    static std::set<AppPermission> permissionsFor(StaffRole role);
    // The role with the fewest permissions, which anything unrecognised falls back to.
    static StaffRole leastPrivilegedRole();

private:
    PermissionService() = default;
};

}  // namespace morvane
