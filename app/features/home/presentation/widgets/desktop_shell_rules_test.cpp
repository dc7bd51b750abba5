// What the desktop shell reads off a location: the page's width, the lit tab and module entry.
#include "features/home/presentation/widgets/desktop_shell_rules.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Each row checks both answers for one location, since the filling rule and the column width are
// worked out separately: "/" fills the work area and still reports 1180.
TEST(DesktopShellRulesTest, PagesFillTheWorkAreaOrTakeTheirColumn) {
    struct Case {
        QString location;
        bool fills;
        double column;
    };
    // The rows sit on the edges of the rules. "/settings" is wide while a page beneath it is
    // narrow, "/inventory/history" is the exception among the inventory pages, and
    // "/products/addon-groups" is narrow because "/addon" contains "/add".
    const Case cases[] = {
        {QStringLiteral("/"), true, 1180},
        {QStringLiteral("/billing/preview/b-17"), true, 1180},
        {QStringLiteral("/products/labels/design"), true, 1180},
        {QStringLiteral("/inventory/history"), true, 1180},
        {QStringLiteral("/settings"), false, 1180},
        {QStringLiteral("/settings/printer"), false, 880},
        {QStringLiteral("/products/addon-groups"), false, 880},
        {QStringLiteral("/inventory/movement"), false, 880},
        {QStringLiteral("/customers/new"), false, 880},
        {QStringLiteral("/shop"), false, 880},
        {QStringLiteral("/orders"), false, 1180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        EXPECT_EQ(DesktopShellRules::fillsWorkArea(c.location), c.fills);
        // Exact comparison of doubles holds here because the function returns one of two constants
        // without any arithmetic.
        EXPECT_EQ(DesktopShellRules::columnWidth(c.location), c.column);
    }
    EXPECT_FALSE(DesktopShellRules::showsNavigation(QStringLiteral("/scanner")));
    EXPECT_FALSE(DesktopShellRules::showsNavigation(QStringLiteral("/login")));
    EXPECT_TRUE(DesktopShellRules::showsNavigation(QStringLiteral("/billing")));
}

TEST(DesktopShellRulesTest, OnlyTheHomeLocationLightsATab) {
    // "reports" is the third slug, counted from 0. An empty tab and an unknown one both end at
    // Home, and away from "/" even a valid slug is disregarded.
    EXPECT_EQ(DesktopShellRules::tabIndex(QStringLiteral("/"), QStringLiteral("reports")), 2);
    EXPECT_EQ(DesktopShellRules::tabIndex(QStringLiteral("/"), QString()), 0);
    EXPECT_EQ(DesktopShellRules::tabIndex(QStringLiteral("/"), QStringLiteral("nonsense")), 0);
    EXPECT_EQ(DesktopShellRules::tabIndex(QStringLiteral("/reports"), QStringLiteral("reports")), -1);
}

TEST(DesktopShellRulesTest, TheLongestModuleRouteWins) {
    // The empty route must never win: were it not skipped, it would match "/customersX" and spoil
    // the expected no-match. "/settings" stands before its longer neighbour, so taking the first
    // match would fail the activity log case.
    const QStringList routes = {QString(), QStringLiteral("/settings"), QStringLiteral("/customers"),
                                QStringLiteral("/settings/activity-log")};
    struct Case {
        QString location;
        std::optional<QString> best;
    };
    const Case cases[] = {
        {QStringLiteral("/settings/activity-log/today"), QStringLiteral("/settings/activity-log")},
        {QStringLiteral("/settings/printer"), QStringLiteral("/settings")},
        {QStringLiteral("/customers/add"), QStringLiteral("/customers")},
        {QStringLiteral("/customersX"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopShellRules::bestNavRoute(c.location, routes), c.best) << c.location.toStdString();
}

}  // namespace
}  // namespace morvane
