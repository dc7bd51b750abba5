// What each role may do, whose role applies (a staff login's own, else the device's), who may
// change the device's role, and the refusal text.
#include "core/auth/permission_service.h"

#include <gtest/gtest.h>

#include <map>

#include "core/auth/auth_session.h"
#include "core/i18n/app_language_settings.h"
#include "stowbox/testing/value_printers.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

using stowbox::Value;
using test::TempShopDatabase;

// The loop runs over kStaffRoles and looks each role up with expected.at, which throws when a role
// has no row. A role added to kStaffRoles therefore fails here until its permissions are written
// down.
TEST(PermissionTable, EveryRoleHasExactlyItsPermissions) {
    using enum AppPermission;
    const std::set<AppPermission> all(kAppPermissions.begin(), kAppPermissions.end());
    // Built by subtraction: admin is everything but userManagement, and manager is admin without
    // settings. Cashier and kitchen do have settings, so no role's set can be assumed to contain
    // that of a role listed after it.
    std::set<AppPermission> admin = all;
    admin.erase(userManagement);
    std::set<AppPermission> manager = admin;
    manager.erase(settings);
    const std::map<StaffRole, std::set<AppPermission>> expected = {
        {StaffRole::owner, all},
        {StaffRole::superAdmin, all},
        {StaffRole::admin, admin},
        {StaffRole::manager, manager},
        {StaffRole::cashier, {billing, customers, printer, settings, kitchenDisplay}},
        {StaffRole::waiter, {billing, kitchenDisplay}},
        {StaffRole::kitchen, {kitchenDisplay, printer, settings}},
    };
    // A permission added to kAppPermissions flows into the owner, superAdmin, admin and manager
    // rows by itself. The fixed count makes such an addition fail here until someone has decided
    // who should get it.
    EXPECT_EQ(all.size(), 16u);
    for (const StaffRole role : kStaffRoles) {
        SCOPED_TRACE(staffRoleName(role).toStdString());
        EXPECT_EQ(PermissionService::permissionsFor(role), expected.at(role));
    }
    // Waiter holds two permissions and kitchen, the next smallest, three. A change to the table
    // that reverses this also changes what unknown role names fall back to.
    EXPECT_EQ(PermissionService::leastPrivilegedRole(), StaffRole::waiter);
}

// The service is one shared instance without state, so what a test sets up is the session and the
// stored text in m_db's settings.
class PermissionServiceTest : public ::testing::Test {
protected:
    PermissionService& service() { return PermissionService::instance(); }
    // Writes the raw text past setRole, so a test can store what no StaffRole has as its name,
    // such as "boss" or "Manager".
    void storeRole(const char* name) { m_db.settings().put("staff_role_v1", Value(name)); }
    std::optional<Value> storedRole() { return m_db.settings().get("staff_role_v1"); }

    TempShopDatabase m_db;
};

TEST_F(PermissionServiceTest, AStaffLoginWorksUnderItsOwnRoleAndAnyoneElseUnderTheDevicesRole) {
    struct Case {
        const char* name;
        std::optional<AuthUser> user;
        const char* stored;  // nullptr: nothing stored
        StaffRole role;
    };
    // The rows pair a login with a stored text. "boss" under an owner login reads as waiter, while
    // nothing stored reads as owner. A staff login with an empty role stays waiter even over a
    // stored "admin", so the device's role never fills in for a missing server role.
    const Case cases[] = {
        {"no session, nothing stored", std::nullopt, nullptr, StaffRole::owner},
        {"owner login, nothing stored", TempShopDatabase::owner(), nullptr, StaffRole::owner},
        {"owner login, stored kitchen", TempShopDatabase::owner(), "kitchen", StaffRole::kitchen},
        {"owner login, stored garbage", TempShopDatabase::owner(), "boss", StaffRole::waiter},
        {"owner login, stored Manager", TempShopDatabase::owner(), "Manager", StaffRole::manager},
        {"staff waiter over stored owner", TempShopDatabase::staff("waiter"), "owner", StaffRole::waiter},
        {"staff Cashier", TempShopDatabase::staff("Cashier"), nullptr, StaffRole::cashier},
        {"staff without role, nothing stored", TempShopDatabase::staff(""), nullptr, StaffRole::waiter},
        {"staff without role over stored admin", TempShopDatabase::staff(""), "admin", StaffRole::waiter},
        {"staff with unknown role", TempShopDatabase::staff("head_chef"), "owner", StaffRole::waiter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one database and one session, so each row sets or clears both. Without
        // the clearing, "staff Cashier" would still find the "owner" stored by the row before it.
        if (c.user)
            TempShopDatabase::signIn(*c.user);
        else
            AuthSession::instance().clear();
        if (c.stored)
            storeRole(c.stored);
        else
            m_db.settings().deleteKey("staff_role_v1");
        EXPECT_EQ(service().role(), c.role);
        EXPECT_EQ(service().roleLockedByServer(), c.user && c.user->isStaff);
        for (const AppPermission permission : kAppPermissions)
            EXPECT_EQ(service().can(permission), PermissionService::permissionsFor(c.role).contains(permission));
    }
}

// A waiter asking for kitchen also lacks userManagement, so both refusals would fit. The expected
// lockedByServer shows that the check for a staff login comes first.
TEST_F(PermissionServiceTest, AStaffLoginCannotChangeTheDevicesRole) {
    storeRole("owner");
    TempShopDatabase::signIn(TempShopDatabase::staff("waiter"));
    EXPECT_EQ(service().setRole(StaffRole::kitchen), RoleChange::lockedByServer);
    EXPECT_EQ(storedRole(), Value("owner"));
    // The stored owner would have settings. The refusal shows that the rights come from the
    // login's waiter role.
    EXPECT_FALSE(service().can(AppPermission::settings));
}

TEST_F(PermissionServiceTest, ARoleWithRightsTheCurrentOneLacksNeedsUserManagement) {
    TempShopDatabase::signIn(TempShopDatabase::owner());
    struct Case {
        StaffRole from;
        StaffRole to;
        RoleChange result;
    };
    // What counts is whether the new role holds any right the current one lacks, not how many it
    // holds. Manager to waiter passes because billing and kitchenDisplay are both the manager's
    // already; admin to superAdmin fails over userManagement alone.
    const Case cases[] = {
        {StaffRole::owner, StaffRole::superAdmin, RoleChange::stored},  // userManagement may set anything
        {StaffRole::superAdmin, StaffRole::owner, RoleChange::stored},
        {StaffRole::owner, StaffRole::manager, RoleChange::stored},
        {StaffRole::manager, StaffRole::owner, RoleChange::needsUserManagement},
        {StaffRole::admin, StaffRole::superAdmin, RoleChange::needsUserManagement},
        {StaffRole::manager, StaffRole::cashier, RoleChange::needsUserManagement},  // fewer rights, but settings is new
        {StaffRole::manager, StaffRole::waiter, RoleChange::stored},
        {StaffRole::cashier, StaffRole::kitchen, RoleChange::stored},  // fewer rights, all held already
        {StaffRole::kitchen, StaffRole::waiter, RoleChange::needsUserManagement},  // billing is new
        {StaffRole::waiter, StaffRole::kitchen, RoleChange::needsUserManagement},
        {StaffRole::waiter, StaffRole::waiter, RoleChange::stored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(staffRoleName(c.from).toStdString() + " to " + staffRoleName(c.to).toStdString());
        // Puts the starting role in place without the check that setRole makes. Going through
        // setRole, a row starting from manager could not follow one that left the device on
        // waiter.
        service().applyServerRole(c.from);
        EXPECT_EQ(service().setRole(c.to), c.result);
        // A refused change must leave the stored role as it was, so the expected text is then the
        // starting role.
        const StaffRole after = c.result == RoleChange::stored ? c.to : c.from;
        EXPECT_EQ(storedRole(), Value(staffRoleName(after).toStdString()));
    }
}

// The same step through setRole would be refused, since a staff login is signed in.
TEST_F(PermissionServiceTest, TheServersRoleIsStoredWithoutCondition) {
    storeRole("waiter");
    TempShopDatabase::signIn(TempShopDatabase::staff("owner"));
    service().applyServerRole(StaffRole::owner);
    EXPECT_EQ(storedRole(), Value("owner"));
}

TEST_F(PermissionServiceTest, TheRefusalNamesTheRoleAndThePermission) {
    TempShopDatabase::signIn(TempShopDatabase::staff("cashier"));
    EXPECT_EQ(service().deniedMessage(AppPermission::reports), "Your role (Cashier) cannot access Reports.");
    EXPECT_EQ(service().deniedMessage(AppPermission::userManagement),
              "Your role (Cashier) cannot access User management.");
}

TEST_F(PermissionServiceTest, TheRefusalIsInTheScreensLanguage) {
    TempShopDatabase::signIn(TempShopDatabase::staff("cashier"));
    AppLanguageSettings::setLanguage(AppLang::mr);
    const QString message = service().deniedMessage(AppPermission::reports);
    // Set back before the comparison, so that the English texts other tests expect do not depend
    // on this one.
    AppLanguageSettings::setLanguage(AppLang::en);
    EXPECT_EQ(message, QString::fromUtf8("तुमची भूमिका (कॅशियर) अहवाल उघडू शकत नाही."));
}

}  // namespace
}  // namespace morvane
