// Names, labels and reading of the roles.
#include "core/auth/staff_role.h"

#include "core/auth/permission_service.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

// These texts are also what staffRoleFromName compares with. Renaming one makes roles already
// stored under the old name unknown, and they then fall back to the fewest rights.
QString staffRoleName(StaffRole role) {
    switch (role) {
        case StaffRole::owner: return QStringLiteral("owner");
        case StaffRole::superAdmin: return QStringLiteral("superAdmin");
        case StaffRole::admin: return QStringLiteral("admin");
        case StaffRole::manager: return QStringLiteral("manager");
        case StaffRole::cashier: return QStringLiteral("cashier");
        case StaffRole::waiter: return QStringLiteral("waiter");
        case StaffRole::kitchen: return QStringLiteral("kitchen");
    }
    // Reached only by a value outside the enum.
    return {};
}

// Translated, so for display only; staffRoleFromName does not read these back.
QString staffRoleLabel(StaffRole role) {
    switch (role) {
        case StaffRole::owner: return t("Owner");
        case StaffRole::superAdmin: return t("Super Admin");
        case StaffRole::admin: return t("Admin");
        case StaffRole::manager: return t("Manager");
        case StaffRole::cashier: return t("Cashier");
        case StaffRole::waiter: return t("Waiter");
        case StaffRole::kitchen: return t("Kitchen");
    }
    return {};
}

std::optional<StaffRole> staffRoleFromName(QStringView name) {
    const QStringView trimmed = name.trimmed();
    for (const StaffRole role : kStaffRoles)
        if (trimmed.compare(staffRoleName(role), Qt::CaseInsensitive) == 0) return role;
    return std::nullopt;
}

StaffRole staffRoleFromStorage(const std::optional<QString>& stored) {
    // Must come before the lookup: an empty text matches no name and would otherwise give waiter,
    // leaving a newly set up device without the owner's rights.
    if (!stored || stored->isEmpty()) return StaffRole::owner;
    return staffRoleFromName(*stored).value_or(PermissionService::leastPrivilegedRole());
}

// Has no case for an empty text, unlike the stored role: "" matches no name and gives waiter, not
// owner.
StaffRole staffRoleOfStaffLogin(const QString& serverRole) {
    return staffRoleFromName(serverRole).value_or(PermissionService::leastPrivilegedRole());
}

}  // namespace morvane
