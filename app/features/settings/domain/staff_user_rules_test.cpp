// The staff page's own rules: the mobile it accepts, where the editor starts, the roles a shop offers.
#include "features/settings/domain/staff_user_rules.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(StaffUserRules, TheMobileIsTenDigitsFromSixToNineWhateverLiesBetween) {
    const struct {
        const char* typed;
        std::optional<QString> digits;
    } cases[] = {
        {"9876543210", "9876543210"},     {"98765 43210", "9876543210"}, {"98765-43210", "9876543210"},
        {"6000000000", "6000000000"},     {"5876543210", std::nullopt},  {"+91 98765 43210", std::nullopt},
        {"919876543210", std::nullopt},   {"987654321", std::nullopt},   {"", std::nullopt},
        {"९८७६५४३२१०", std::nullopt},  // Devanagari digits are not what the server reads
    };
    // The typed text is decoded as UTF-8 because one row holds non-ASCII digits; the pattern's 0-9
    // class strips those, leaving nothing to match. The raw text is streamed so that a failure
    // names its row.
    for (const auto& c : cases) EXPECT_EQ(staffMobileDigits(QString::fromUtf8(c.typed)), c.digits) << c.typed;
}

TEST(StaffUserRules, TheEditorStartsFromTheLoginOrTheShopsFirstFittingRole) {
    // Without tables or kitchen tickets, waiter and kitchen drop out, leaving cashier and manager
    // in their old order.
    const StaffRoleLabels shop = staffRolesForShop(builtInStaffRoles(), false);
    EXPECT_EQ(shop, (StaffRoleLabels{{"cashier", "Cashier"}, {"manager", "Manager"}}));
    EXPECT_EQ(staffRolesForShop(builtInStaffRoles(), true), builtInStaffRoles());

    const ShopStaffUser waiter{.id = 3, .displayName = "Ravi", .phone = "919876543210", .role = "waiter"};
    // Twelve digits like the waiter's number, but beginning with 44, so the editor must keep it
    // whole.
    const ShopStaffUser foreign{.id = 4, .displayName = "Sam", .phone = "447911123456", .role = "manager"};
    // With no cashier on offer, a new login has to take the waiter default.
    const StaffRoleLabels waitersOnly{{"waiter", "Waiter"}};
    const struct {
        const char* what;
        const ShopStaffUser* login;
        StaffRoleLabels roles;
        QString mobile;
        QString role;
    } cases[] = {
        {"a new login in a shop", nullptr, shop, "", "cashier"},
        {"a new login where only waiters are", nullptr, waitersOnly, "", "waiter"},
        {"a waiter in a shop without tables", &waiter, shop, "9876543210", "cashier"},
        {"a twelve-digit number of another country", &foreign, shop, "447911123456", "manager"},
        {"a shop offering no role", nullptr, {}, "", ""},
    };
    // The waiter row covers two rules at once: its number loses the 91, and its role, missing from
    // the shop's list, becomes the first one offered. The last row has an empty list and so
    // expects an empty role.
    for (const auto& c : cases) {
        const StaffEditorStart start = staffEditorStart(c.login, c.roles);
        EXPECT_EQ(start.mobile, c.mobile) << c.what;
        EXPECT_EQ(start.role, c.role) << c.what;
    }
}

}  // namespace
}  // namespace morvane
