// The home page as a cashier meets it: tabs by the bottom bar on a narrow window and by route on
// a desktop, refused tabs, the Reports switch of the shop, the exit question and the chime.
#include "features/home/presentation/pages/app_home_page.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "core/audio/order_announce_voice.h"
#include "core/audio/qr_order_announce.h"
#include "core/auth/permission_service.h"
#include "core/business/business_profile_settings.h"
#include "core/data/stowbox_database.h"
#include "features/home/presentation/widgets/home_tabs.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "tests/support/fake_app_lifecycle.h"
#include "tests/support/screen_png.h"
#include "tests/support/shop_screen_store.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// Opens the page alone, without a router: locations asked for are only recorded in `went`, and
// chimes and exits are counted. The bodies are empty widgets known by name, so a test can tell
// which one is showing.
class AppHomePageTest : public ::testing::Test {
protected:
    AppHomePageTest() {
        test::needApplication();
        // 800 wide gives the narrow layout with the bottom bar; tests of the desktop layout widen
        // the window to 1440 before they open the page.
        window.resize(800, 1000);
        window.show();
    }

    AppHomePage* open(const QString& location = QStringLiteral("/")) {
        // Returns a maker and not a widget, because the page calls it each time it needs a new
        // body.
        const auto body = [](const char* name) {
            return [name] {
                auto* widget = new QWidget;
                widget->setObjectName(QString::fromLatin1(name));
                return widget;
            };
        };
        page = new AppHomePage(
            {
                .home = body("dashboardBody"),
                .items = body("itemsBody"),
                .reports = body("reportsBody"),
                .printer = body("printerBody"),
                .printerBlocked = body("printerBlockedBody"),
                .menu = {.profile = profile, .publicMenuLinkSaved = {}, .routeExists = {}, .push = {}},
                .lifecycle = lifecycle,
                .playDashboardChime = [this] { ++chimes; },
                .go = [this](const QString& location) { went << location; },
                .exitApp = [this] { ++exits; },
            },
            RouteState::parse(location), &window);
        page->resize(window.size());
        page->show();
        // Lets the timer set by the first show event run, so the opening chime is counted before
        // the test goes on.
        QCoreApplication::processEvents();
        return page;
    }
    QString bodyName() const { return page->body()->objectName(); }
    void tap(const char* key) {
        auto* entry = page->findChild<QAbstractButton*>(QString::fromLatin1(key));
        // A failed assertion leaves only this helper; the test that called it goes on.
        ASSERT_NE(entry, nullptr) << key;
        QTest::mouseClick(entry, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    test::ShopScreenStore store;
    RestaurantModeSettings restaurantMode{StowboxDatabase::settingsBox()};
    BusinessProfileSettings profile{StowboxDatabase::settingsBox(), restaurantMode, store.clock};
    test::FakeAppLifecycle lifecycle;
    // Owns the pages opened in it. Declared after the lifecycle, it is destroyed before it, so a
    // page still open can unregister.
    QWidget window;
    AppHomePage* page = nullptr;
    QStringList went;
    int chimes = 0;
    int exits = 0;
};

TEST_F(AppHomePageTest, TheBottomBarSwitchesTabsInPlaceAndBackReturnsThroughThem) {
    open();
    EXPECT_EQ(bodyName(), QStringLiteral("dashboardBody"));
    // Visiting Items and then Reports makes the history Home, Items, Reports, and the two backs
    // below undo it one tab at a time.
    tap("nav_items");
    tap("nav_reports");
    EXPECT_EQ(bodyName(), QStringLiteral("reportsBody"));
    // On a narrow window the tabs change without asking for a location.
    EXPECT_TRUE(went.isEmpty());
    page->systemBack();
    EXPECT_EQ(bodyName(), QStringLiteral("itemsBody"));
    page->systemBack();
    EXPECT_EQ(bodyName(), QStringLiteral("dashboardBody"));
    tap("nav_more");
    EXPECT_EQ(bodyName(), QStringLiteral("moreTab"));
}

TEST_F(AppHomePageTest, TheMoreTabLeadsWithTheOrderAnnouncementSwitch) {
    open(QStringLiteral("/"));
    tap("nav_more");
    // The label stays valid through the taps below, since the tab does not change and its body is
    // kept.
    auto* subtitle = page->findChild<QLabel*>(QStringLiteral("orderAnnounceSubtitle"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->text(), "Silent. No ring or speech");
    tap("orderAnnounceToggle");
    EXPECT_EQ(subtitle->text(), "Ring and speak new orders");
    EXPECT_EQ(QrOrderAnnounce::instance().stored(), true);
    tap("orderVoiceHindi");
    EXPECT_EQ(OrderAnnounceVoice::instance().read(), "hi");
    test::saveShownScreenPng(window, QStringLiteral("home_screens"), QStringLiteral("more_tab_announce_narrow"));
    // The announcement settings belong to shared instances that outlive this test, so they are put
    // back for the tests that follow.
    QrOrderAnnounce::instance().setEnabled(false);
    OrderAnnounceVoice::instance().setLanguage(QStringLiteral("en"));
}

TEST_F(AppHomePageTest, ARefusedTabShowsAccessDeniedAndStaysWhereItWas) {
    // Signs in a cashier, who has no right to reports, before the page is opened.
    test::TempShopDatabase::signIn(test::TempShopDatabase::staff(QStringLiteral("cashier")));
    open();
    tap("nav_reports");
    const std::optional<ToastData> toast = test::ShopScreenStore::toast();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->title, QStringLiteral("Access denied"));
    EXPECT_EQ(toast->message, PermissionService::instance().deniedMessage(AppPermission::reports));
    // The refusal comes before the tab choice is made, so neither the current tab nor the history
    // has moved.
    EXPECT_EQ(page->currentTab(), kHomeTabHome);
    EXPECT_EQ(page->tabHistory(), QList<int>{kHomeTabHome});
}

TEST_F(AppHomePageTest, OnADesktopTheRouteNamesTheTabAndAChoiceGoesToItsRoute) {
    window.resize(1440, 900);
    struct Case {
        QString location;
        const char* body;
    };
    // Besides the named tabs, an unknown name and a missing query must both end on Home.
    const Case cases[] = {{QStringLiteral("/?tab=reports"), "reportsBody"},
                          {QStringLiteral("/?tab=printer"), "printerBody"},
                          {QStringLiteral("/?tab=nonsense"), "dashboardBody"},
                          {QStringLiteral("/"), "dashboardBody"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        open(c.location);
        EXPECT_EQ(bodyName(), QString::fromLatin1(c.body));
        EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("appBottomNav")), nullptr);
        // The pages share one window, so each is removed before the next opens.
        delete page;
    }
    open();
    // The choice is only recorded as a location. Nothing here turns it into a new route, so the
    // page still shows the dashboard.
    page->onTab(kHomeTabReports);
    EXPECT_EQ(went, QStringList{"/?tab=reports"});
    EXPECT_EQ(bodyName(), QStringLiteral("dashboardBody")) << "the route brings the tab";
}

TEST_F(AppHomePageTest, ReportsSwitchedOffShowTheNoticeAndTheTabStaysSelectable) {
    // The shop's switch changes the body and not the choice of tab: Reports is current, but the
    // notice stands where the reports would be.
    profile.setFlag({.reports = false});
    open(QStringLiteral("/?tab=reports"));
    EXPECT_EQ(page->currentTab(), kHomeTabReports);
    auto* title = page->findChild<QLabel*>(QStringLiteral("moduleDisabledTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Reports hidden"));
}

TEST_F(AppHomePageTest, WithoutThePrinterRightThePrinterTabIsBlocked) {
    test::TempShopDatabase::signIn(test::TempShopDatabase::staff(QStringLiteral("waiter")));
    // Opened by route, the tab passes no permission check on the way, so the page itself has to
    // put the blocked body in place.
    open(QStringLiteral("/?tab=printer"));
    EXPECT_EQ(bodyName(), QStringLiteral("printerBlockedBody"));
    // The bottom bar leaves out the printer entry for this user but keeps the others, such as
    // More.
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("nav_printer")), nullptr);
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("nav_more")), nullptr);
}

TEST_F(AppHomePageTest, BackOnHomeAsksToExitOnceAndCancelKeepsTheApp) {
    open();
    page->systemBack();
    auto* cancel = window.findChild<QPushButton*>(QStringLiteral("cancelActionButton"));
    ASSERT_NE(cancel, nullptr);
    // The first question is still open, so this back must be ignored.
    page->systemBack();
    EXPECT_EQ(window.findChildren<QWidget*>(QStringLiteral("confirmActionPage")).size(), 1)
        << "a second back while it is open asks nothing more";
    // Cancel closes the question and clears its flag, which is what lets the next back ask again.
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(exits, 0);

    page->systemBack();
    QPushButton* exit = nullptr;
    // Waits for a visible button, so that one left over from the cancelled question cannot be
    // taken for the new one.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (auto* button : window.findChildren<QPushButton*>(QStringLiteral("confirmDestructiveButton")))
            if (button->isVisible()) exit = button;
        return exit != nullptr;
    }));
    QTest::mouseClick(exit, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(exits, 1);
}

TEST_F(AppHomePageTest, TheChimePlaysOnHomeAtOpeningAndAtReturnOnly) {
    open();
    // One chime comes from the first show. Returning on Home makes it two; returning on More, or
    // opening there, leaves it at two.
    EXPECT_EQ(chimes, 1);
    lifecycle.moveTo(AppLifecycleState::resumed);
    EXPECT_EQ(chimes, 2);
    tap("nav_more");
    lifecycle.moveTo(AppLifecycleState::resumed);
    EXPECT_EQ(chimes, 2);
    // Removes the page so that it no longer watches the lifecycle when the next one opens.
    delete page;
    open(QStringLiteral("/?tab=more"));
    EXPECT_EQ(chimes, 2) << "opening on another tab is silent";
}

}  // namespace
}  // namespace morvane
