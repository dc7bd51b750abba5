// Reading a role by name: case does not matter, nothing stored is the owner, and anything that is
// no role name gets the fewest rights rather than the most.
#include "core/auth/staff_role.h"

#include <gtest/gtest.h>

#include <optional>

namespace morvane {
namespace {

TEST(StaffRole, NamesReadBackIgnoringCase) {
    for (const StaffRole role : kStaffRoles) {
        EXPECT_EQ(staffRoleFromName(staffRoleName(role)), role);
        EXPECT_EQ(staffRoleFromName(staffRoleName(role).toUpper()), role);
    }
    EXPECT_EQ(staffRoleFromName(u" Cashier "), StaffRole::cashier);
    EXPECT_EQ(staffRoleName(StaffRole::superAdmin), "superAdmin");
}

TEST(StaffRole, StoredAndServerRolesFallBackSafely) {
    struct Case {
        std::optional<QString> text;
        StaffRole stored;      // read as the device's stored role
        StaffRole staffLogin;  // read as the role the server gave a staff login
    };
    const Case cases[] = {
        {std::nullopt, StaffRole::owner, StaffRole::waiter},
        {"", StaffRole::owner, StaffRole::waiter},
        {"  ", StaffRole::waiter, StaffRole::waiter},
        {"manager", StaffRole::manager, StaffRole::manager},
        {"Manager", StaffRole::manager, StaffRole::manager},
        {"SUPERADMIN", StaffRole::superAdmin, StaffRole::superAdmin},
        {"super_admin", StaffRole::waiter, StaffRole::waiter},
        {"boss", StaffRole::waiter, StaffRole::waiter},
        {"owner", StaffRole::owner, StaffRole::owner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("(none)").toStdString());
        EXPECT_EQ(staffRoleFromStorage(c.text), c.stored);
        EXPECT_EQ(staffRoleOfStaffLogin(c.text.value_or(QString())), c.staffLogin);
    }
}

}  // namespace
}  // namespace morvane
