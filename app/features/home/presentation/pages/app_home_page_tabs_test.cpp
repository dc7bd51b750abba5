// The home page's tab choice and its back key, as a cashier walks them on a narrow window and
// as the side navigation routes them on a desktop.
#include "features/home/presentation/pages/app_home_page_tabs.h"

#include <gtest/gtest.h>

#include "features/home/presentation/widgets/home_tabs.h"

namespace morvane {
namespace {

using Back = AppHomePageTabs::Back;

// The history goes from Home, Items, Reports to Home, Items and then to Home alone. Only the next
// back asks to exit, and the open question blocks further ones until it is closed.
TEST(AppHomePageTabsTest, BackWalksTheVisitedTabsThenAsksToExitFromHome) {
    AppHomePageTabs tabs;
    tabs.choose(kHomeTabItems, false);
    tabs.choose(kHomeTabReports, false);
    EXPECT_EQ(tabs.back(), Back::switched);
    EXPECT_EQ(tabs.current(), kHomeTabItems);
    EXPECT_EQ(tabs.back(), Back::switched);
    EXPECT_EQ(tabs.current(), kHomeTabHome);
    EXPECT_EQ(tabs.back(), Back::exitAsked);
    EXPECT_EQ(tabs.back(), Back::ignored) << "a second back while the question is open";
    tabs.exitDialogClosed();
    EXPECT_EQ(tabs.back(), Back::exitAsked) << "Cancel leaves the page on Home";
}

TEST(AppHomePageTabsTest, TheHistoryKeepsTheLastSixteenAndEndsOnHome) {
    AppHomePageTabs tabs;
    // 20 switches between Items and Reports: the oldest kept entry is another tab than Home.
    for (int i = 0; i < 20; ++i) tabs.choose(i % 2 == 0 ? kHomeTabItems : kHomeTabReports, false);
    // Home and 20 switches make 21 entries, of which the first five are dropped. The oldest one
    // kept is the switch at i = 4, an even number, so it is Items.
    ASSERT_EQ(tabs.history().size(), AppHomePageTabs::kHistoryLimit);
    const int oldest = tabs.history().front();
    // 15 steps back use up 16 entries but for the oldest.
    for (int i = 1; i < AppHomePageTabs::kHistoryLimit; ++i) EXPECT_EQ(tabs.back(), Back::switched);
    EXPECT_EQ(tabs.current(), oldest);
    // One entry is left and it is not Home, so this step goes to Home and restarts the history
    // there instead of asking to exit.
    EXPECT_EQ(tabs.back(), Back::switched);
    EXPECT_EQ(tabs.current(), kHomeTabHome);
    EXPECT_EQ(tabs.history(), QList<int>{kHomeTabHome});
}

TEST(AppHomePageTabsTest, OnADesktopAChoiceIsARouteAndTheRouteSetsTheTab) {
    struct Case {
        const char* name;
        int index;
        std::optional<QString> location;
    };
    const Case cases[] = {
        {"reports", kHomeTabReports, QStringLiteral("/?tab=reports")},
        {"items", kHomeTabItems, QStringLiteral("/?tab=products")},
        {"more", kHomeTabMore, QStringLiteral("/?tab=more")},
        {"the current tab does nothing", kHomeTabHome, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so the choice starts from Home. That is why choosing Home in the last
        // case gives no location.
        AppHomePageTabs tabs;
        EXPECT_EQ(tabs.choose(c.index, true), c.location);
        EXPECT_EQ(tabs.current(), kHomeTabHome) << "the route brings the tab back";
    }
    AppHomePageTabs tabs;
    // The narrow choice makes the history Home, Items. The route to Printer replaces both entries,
    // so back cannot return to tabs visited before the route changed.
    tabs.choose(kHomeTabItems, false);
    EXPECT_TRUE(tabs.followRoute(kHomeTabPrinter));
    EXPECT_EQ(tabs.history(), QList<int>{kHomeTabPrinter});
    // The same route again reports no change, which lets the page skip its update.
    EXPECT_FALSE(tabs.followRoute(kHomeTabPrinter));
}

TEST(HomeTabsTest, SlugsAndLocations) {
    struct Case {
        QString slug;
        int index;
    };
    // The Items tab goes by the slug "products", so "items" is unknown and falls back to 0, Home.
    // The match minds upper and lower case, and an empty slug also gives Home.
    const Case cases[] = {{QStringLiteral("home"), 0},     {QStringLiteral("products"), 1},
                          {QStringLiteral("reports"), 2},  {QStringLiteral("printer"), 3},
                          {QStringLiteral("more"), 4},     {QStringLiteral("items"), 0},
                          {QStringLiteral("Reports"), 0},  {QString(), 0}};
    for (const Case& c : cases) EXPECT_EQ(homeTabFromSlug(c.slug), c.index) << c.slug.toStdString();
    EXPECT_EQ(homeTabLocation(0), QStringLiteral("/"));
    // Valid tabs run from 0 to 4; an index just outside on either side gives the plain home
    // location.
    EXPECT_EQ(homeTabLocation(-1), QStringLiteral("/"));
    EXPECT_EQ(homeTabLocation(5), QStringLiteral("/"));
    EXPECT_EQ(homeTabLocation(3), QStringLiteral("/?tab=printer"));
}

}  // namespace
}  // namespace morvane
