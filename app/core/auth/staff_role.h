// The roles a device or a staff login works under, stored by name.
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace morvane {

enum class StaffRole { owner, superAdmin, admin, manager, cashier, waiter, kitchen };

inline constexpr std::array<StaffRole, 7> kStaffRoles = {
    StaffRole::owner,   StaffRole::superAdmin, StaffRole::admin,   StaffRole::manager,
    StaffRole::cashier, StaffRole::waiter,     StaffRole::kitchen,
};

// The stored name: "owner", "superAdmin", "admin", "manager", "cashier", "waiter", "kitchen".
QString staffRoleName(StaffRole role);
// In the current language.
QString staffRoleLabel(StaffRole role);

// The role of that name, ignoring case and surrounding blanks ("Cashier" is cashier); none for
// any other text.
std::optional<StaffRole> staffRoleFromName(QStringView name);

// The device's stored role: nothing stored (none or an empty text) is the owner, who set up the
// device; any other text that is no role name (blanks too) gets the fewest rights, never the most.
StaffRole staffRoleFromStorage(const std::optional<QString>& stored);

// The role the server gave a staff login: an empty or unknown one gets the fewest rights.
StaffRole staffRoleOfStaffLogin(const QString& serverRole);

}  // namespace morvane
