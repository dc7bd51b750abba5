// The role table and the device's role.
#include "core/auth/permission_service.h"

#include <algorithm>
#include <optional>

#include "core/auth/auth_session.h"
#include "core/data/stored_fields.h"
#include "core/data/stowbox_database.h"
#include "core/i18n/app_language_settings.h"
#include "core/sync/setting_reads.h"

namespace morvane {

namespace {

// Decides what the device's user may do. role() takes the role from a staff login if there is one
// and otherwise from the settings box, and the permission table turns it into a set. Nothing is
// cached: each check asks role() again, so a sign-in or a stored change counts at once. setRole
// guards changes made on the device, while applyServerRole stores without those checks.
constexpr const char* kStoredRole = "staff_role_v1";

std::optional<QString> storedRoleText() {
    const std::optional<stowbox::Value> stored = StowboxDatabase::settingsBox().get(kStoredRole);
    if (!stored) return std::nullopt;
    return settingText(stored);
}

void storeRole(StaffRole role) {
    StowboxDatabase::settingsBox().put(kStoredRole, storedText(staffRoleName(role)));
}

// Starts from the full list, so a permission added to kAppPermissions reaches these roles by
// itself, while the roles listed by hand do not get it.
std::set<AppPermission> allBut(std::initializer_list<AppPermission> refused) {
    std::set<AppPermission> permissions(kAppPermissions.begin(), kAppPermissions.end());
    for (const AppPermission permission : refused) permissions.erase(permission);
    return permissions;
}

}  // namespace

PermissionService& PermissionService::instance() {
    static PermissionService service;
    return service;
}

std::set<AppPermission> PermissionService::permissionsFor(StaffRole role) {
    using enum AppPermission;
    switch (role) {
        case StaffRole::owner:
        case StaffRole::superAdmin: return allBut({});
        case StaffRole::admin: return allBut({userManagement});
        case StaffRole::manager: return allBut({userManagement, settings});
        case StaffRole::cashier: return {billing, customers, printer, settings, kitchenDisplay};
        case StaffRole::waiter: return {billing, kitchenDisplay};
        case StaffRole::kitchen: return {kitchenDisplay, printer, settings};
    }
    // Reached only by a value outside the enum, which gets no permissions.
    return {};
}

StaffRole PermissionService::leastPrivilegedRole() {
    // Compares the number of permissions, not their kind; waiter's two are the fewest in the table
    // above. On a tie the earlier role in kStaffRoles wins.
    return *std::min_element(kStaffRoles.begin(), kStaffRoles.end(), [](StaffRole a, StaffRole b) {
        return permissionsFor(a).size() < permissionsFor(b).size();
    });
}

StaffRole PermissionService::role() const {
    const std::optional<AuthUser>& user = AuthSession::instance().user();
    // A staff login's role comes before the stored one, which is not even read then.
    if (user && user->isStaff) return staffRoleOfStaffLogin(user->staffRole);
    return staffRoleFromStorage(storedRoleText());
}

bool PermissionService::can(AppPermission permission) const {
    return permissionsFor(role()).contains(permission);
}

QString PermissionService::deniedMessage(AppPermission permission) const {
    return t("Your role ({role}) cannot access {permission}.",
             {{QStringLiteral("role"), staffRoleLabel(role())},
              {QStringLiteral("permission"), appPermissionLabel(permission)}});
}

// The same condition as in role(): while it holds, a stored role would have no effect.
bool PermissionService::roleLockedByServer() const {
    const std::optional<AuthUser>& user = AuthSession::instance().user();
    return user && user->isStaff;
}

RoleChange PermissionService::setRole(StaffRole role) {
    if (roleLockedByServer()) return RoleChange::lockedByServer;
    const std::set<AppPermission> current = permissionsFor(this->role());
    if (!current.contains(AppPermission::userManagement)) {
        const std::set<AppPermission> wanted = permissionsFor(role);
        // Without user management a role may only change to one whose permissions it already has:
        // cashier to waiter passes, waiter to cashier is refused. std::includes needs both ranges
        // sorted, which std::set provides.
        if (!std::includes(current.begin(), current.end(), wanted.begin(), wanted.end()))
            return RoleChange::needsUserManagement;
    }
    storeRole(role);
    return RoleChange::stored;
}

void PermissionService::applyServerRole(StaffRole role) {
    // During a staff login role() goes on answering from the login; the value stored here counts
    // once there is none.
    storeRole(role);
}

}  // namespace morvane
