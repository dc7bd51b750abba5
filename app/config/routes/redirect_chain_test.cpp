/*
 * Checks two deciders by tables: the redirect chain against sessions, gate answers and paths, and
 * the settings guard first against hand-written rights, then against the rights each role is
 * given. The chain tests use a lambda in place of the guard, so the two are tried apart from each
 * other. A row is turned into plain facts, passed in and compared with the expected answer, and no
 * state passes from one row to the next.
 */
#include "config/routes/redirect_chain.h"

#include <gtest/gtest.h>

#include <set>

#include "config/routes/settings_route_guard.h"

namespace morvane {
namespace {

// The last three all count as signed in: factsFor sets signedIn for anything but signedOut, so one
// value fixes all three session flags.
enum class Session { signedOut, profilePending, signedIn, clothingShop };

struct ChainCase {
    Session session;
    std::optional<QString> gate;  // what the set-up gates answer
    QString path;
    std::optional<QString> expected;
};

RedirectFacts factsFor(const ChainCase& row) {
    // permissionRefusal stays empty, so the chain skips that step for these rows. The gate gives
    // the same answer for any path, which makes it visible whether the chain got that far.
    return {
        .signedIn = row.session != Session::signedOut,
        .shopProfilePending = row.session == Session::profilePending,
        .clothingShop = row.session == Session::clothingShop,
        .permissionRefusal = {},
        .gateRedirect = [gate = row.gate](const QString&) { return gate; },
    };
}

TEST(RedirectChain, SessionGatesAndLocationDecideWhereANavigationLands) {
    // An empty optional means no redirect, both as the gate's answer and as the expected result.
    const std::optional<QString> stay;
    const std::optional<QString> setup = QStringLiteral("/initial-setup");
    // Rows with the gate set show which steps come before it. Signed out at "/" lands on
    // "/trial-onboarding", not "/initial-setup", and "/login" stays where it is. A clothing shop
    // at "/kitchen" goes to "/", while "/products" has no clothing redirect and so reaches the
    // gate.
    const ChainCase rows[] = {
        {Session::signedOut, stay, "/splash", stay},
        {Session::signedOut, stay, "/orders/abc", "/trial-onboarding"},
        {Session::signedOut, stay, "/login", stay},
        {Session::signedOut, stay, "/trial-onboarding", stay},
        {Session::signedOut, setup, "/", "/trial-onboarding"},
        {Session::profilePending, stay, "/settings/delete-account", stay},
        {Session::profilePending, stay, "/settings", "/trial-onboarding"},
        {Session::profilePending, stay, "/trial-onboarding", stay},
        {Session::profilePending, setup, "/splash", stay},
        {Session::signedIn, setup, "/login", stay},
        {Session::signedIn, setup, "/trial-onboarding", "/"},
        {Session::signedIn, stay, "/tables/kot-history", stay},
        {Session::signedIn, setup, "/billing", "/initial-setup"},
        {Session::signedIn, QStringLiteral("/kitchen"), "/", "/kitchen"},
        {Session::clothingShop, stay, "/tables/kot-history", "/"},
        {Session::clothingShop, stay, "/settings/token", "/"},
        {Session::clothingShop, stay, "/tablesx", stay},
        {Session::clothingShop, setup, "/kitchen", "/"},
        {Session::clothingShop, setup, "/products", "/initial-setup"},
    };
    for (const ChainCase& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        // Only the location is compared here; the refusal text is covered by the next test.
        EXPECT_EQ(redirectChain(row.path, factsFor(row)).location, row.expected);
    }
}

TEST(RedirectChain, ARefusedSettingsPageGoesHomeWithTheRefusalBeforeTheGatesAreAsked) {
    // The fields left out keep their default false, so the chain passes the profile and clothing
    // steps and comes to the permission callback.
    RedirectFacts facts{.signedIn = true,
                        .permissionRefusal = [](const QString& path) -> std::optional<QString> {
                            if (path == "/settings/backup") return QStringLiteral("Not for you.");
                            return std::nullopt;
                        },
                        .gateRedirect = [](const QString&) { return std::optional<QString>("/onboarding"); }};
    // The gate would send this path to "/onboarding" too, so getting "/" with the text proves that
    // the refusal was asked first.
    EXPECT_EQ(redirectChain("/settings/backup", facts), (RedirectDecision{"/", "Not for you."}));
    EXPECT_EQ(redirectChain("/settings/language", facts), (RedirectDecision{"/onboarding", std::nullopt}));
}

struct GuardCase {
    QString path;
    std::set<AppPermission> permissions;
    bool staffUser;
    bool managerRole;
    std::optional<AppPermission> expected;
};

TEST(SettingsRouteGuard, EachSettingsPageAsksWhatTheSettingsHubAsksBeforeOfferingIt) {
    // These sets are written out by hand, so the first table tests the guard's rules alone and
    // does not move when a role's rights change.
    const std::set<AppPermission> cashier = {AppPermission::billing, AppPermission::customers, AppPermission::printer,
                                             AppPermission::settings, AppPermission::kitchenDisplay};
    const std::set<AppPermission> waiter = {AppPermission::billing, AppPermission::kitchenDisplay};
    // There is no userManagement here, which is why "/settings/backup" is refused to this staff
    // login although managerRole is set.
    const std::set<AppPermission> admin = {AppPermission::settings, AppPermission::printer, AppPermission::reports};
    // The cashier's rights come with both kinds of login. On "/settings/staff-users" they are
    // refused for a staff login and open otherwise, whereas "/settings/devices" looks at
    // managerRole and refuses the cashier even without a staff login.
    const GuardCase rows[] = {
        {"/settings", waiter, true, false, AppPermission::settings},
        {"/settings/language", waiter, true, false, AppPermission::settings},
        {"/settings/printer", waiter, true, false, std::nullopt},
        {"/settings/printer/edit", waiter, true, false, std::nullopt},
        {"/settings/language", cashier, true, false, std::nullopt},
        {"/settings/staff-users", cashier, true, false, AppPermission::userManagement},
        {"/settings/staff-users", cashier, false, false, std::nullopt},
        {"/settings/staff-users", admin, true, true, std::nullopt},
        {"/settings/devices", cashier, false, false, AppPermission::userManagement},
        {"/settings/devices", admin, true, true, std::nullopt},
        {"/settings/backup", admin, true, true, AppPermission::userManagement},
        {"/settings/backup", cashier, false, false, std::nullopt},
        {"/settings/delete-account", admin, true, true, AppPermission::userManagement},
        {"/settings/delete-account", cashier, false, false, std::nullopt},
        {"/settingsx", waiter, true, false, std::nullopt},
        {"/reports", waiter, true, false, std::nullopt},
    };
    for (const GuardCase& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        // The lambda refers to the row, so this access is good only within one pass of the loop.
        const SettingsAccess access{
            .can = [&row](AppPermission permission) { return row.permissions.contains(permission); },
            .staffUser = row.staffUser,
            .managerRole = row.managerRole,
        };
        EXPECT_EQ(settingsRefusal(row.path, access), row.expected);
    }
    // Each role as the program gives it its rights: what the hub and the More menu offer it opens,
    // and no more.
    const struct {
        StaffRole role;
        bool staffUser;
        std::set<QString> opens;
        // For these paths it is only checked that some permission is named, not which one.
        std::set<QString> refused;
    } roles[] = {
        {StaffRole::manager, true,
         {"/settings", "/settings/devices", "/settings/staff-users", "/settings/qr-orders", "/settings/digital-menu",
          "/settings/business-setup", "/settings/language"},
         {"/settings/backup", "/settings/delete-account", "/settings/activity-log"}},
        {StaffRole::waiter, true,
         {"/settings/qr-orders", "/settings/digital-menu", "/settings/printer"},
         {"/settings", "/settings/business-setup", "/settings/devices", "/settings/staff-users",
          "/settings/activity-log"}},
        {StaffRole::cashier, true,
         {"/settings", "/settings/business-setup", "/settings/activity-log", "/settings/qr-orders"},
         {"/settings/devices", "/settings/staff-users", "/settings/backup", "/settings/delete-account"}},
        {StaffRole::kitchen, true, {"/settings", "/settings/business-setup", "/settings/token"}, {"/settings/devices"}},
        {StaffRole::admin, true, {"/settings/business-setup", "/settings/devices", "/settings/staff-users"},
         {"/settings/backup", "/settings/delete-account"}},
        {StaffRole::cashier, false, {"/settings/staff-users", "/settings/backup", "/settings/delete-account"},
         {"/settings/devices"}},
    };
    for (const auto& row : roles) {
        SCOPED_TRACE(static_cast<int>(row.role));
        // The cashier is listed twice, so the kind of login is traced as well to tell the two rows
        // apart.
        SCOPED_TRACE(row.staffUser);
        // This takes the rights the program gives the role, so a change to them that opens or
        // closes a listed page fails here.
        const SettingsAccess access = settingsAccessFor(row.role, row.staffUser);
        for (const QString& path : row.opens) EXPECT_EQ(settingsRefusal(path, access), std::nullopt) << path.toStdString();
        for (const QString& path : row.refused)
            EXPECT_NE(settingsRefusal(path, access), std::nullopt) << path.toStdString();
    }
}

}  // namespace
}  // namespace morvane
