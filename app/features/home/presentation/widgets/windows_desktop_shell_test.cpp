// The desktop shell driven with the mouse: its entries by their view keys, the refusals of
// guarded tabs and modules, the "New bill" road by login, and what is lit where.
#include "features/home/presentation/widgets/windows_desktop_shell.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStackedWidget>
#include <QVariantAnimation>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include "core/business/business_profile_settings.h"
#include "core/config/support_contact.h"
#include "core/data/stowbox_database.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/inviting_loop.h"
#include "core/window/desktop_fullscreen.h"
#include "features/home/presentation/widgets/hotline_block.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "tests/support/desktop_animations_switch.h"
#include "tests/support/paints_over_a_loop.h"
#include "tests/support/shop_screen_store.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// Holds what the shell refers to, so it outlives the shells the tests keep as locals. Routes are
// recorded instead of opened: `went` takes the replaced stacks, `pushed` both the module entries
// and the "New bill" action. The order of the members matters, since `profile` is built from
// `restaurantMode` and the store's clock.
class WindowsDesktopShellTest : public ::testing::Test {
protected:
    // Qt cannot make a widget before the application object exists.
    WindowsDesktopShellTest() { test::needApplication(); }

    // Gives back a shell that is shown, at the home location and with its pending events handled.
    // The route check reads `missingRoutes` at the time of the call, so a test may add a route
    // while a shell is open.
    std::unique_ptr<WindowsDesktopShell> open(int width = 1440) {
        auto shell = std::make_unique<WindowsDesktopShell>(WindowsDesktopShellSetup{
            .navigator = new QStackedWidget,
            .menu = {.profile = profile,
                     .publicMenuLinkSaved = [] { return false; },
                     .routeExists = [this](const QString& route) { return !missingRoutes.contains(route); },
                     .push = [this](const QString& route) { pushed << route; }},
            .shop = store.bloc,
            .fullscreen = fullscreen,
            .openUrl = [this](const QUrl& link) { links << link; },
            .go = [this](const QString& location) { went << location; },
            .push = [this](const QString& location) { pushed << location; },
            .clearActiveTable = [this] { ++tablesCleared; },
        });
        shell->resize(width, 900);
        shell->show();
        // Plays the router's first report; until then the shell has an empty location.
        shell->follow(QStringLiteral("/"), QString());
        QCoreApplication::processEvents();
        return shell;
    }
    // Looks an entry up by its object name and gives null when there is none, which the tests for
    // absent entries rely on.
    template <class T = QAbstractButton>
    T* entry(WindowsDesktopShell& shell, const char* key) {
        return shell.findChild<T*>(QString::fromLatin1(key));
    }
    // The assertion leaves this helper only, not the test that called it: a missing entry is
    // reported by its key and the test goes on without the click.
    void click(WindowsDesktopShell& shell, const char* key) {
        QAbstractButton* button = entry(shell, key);
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // A missing entry counts as unlit.
    static bool lit(QAbstractButton* button) { return button && button->property("selected").toBool(); }
    void setFlags(BusinessFlagChanges changes) { profile.setFlag(changes); }
    QString toastTitle() const {
        const std::optional<ToastData> toast = test::ShopScreenStore::toast();
        return toast ? toast->title : QString();
    }

    test::ShopScreenStore store;
    RestaurantModeSettings restaurantMode{StowboxDatabase::settingsBox()};
    BusinessProfileSettings profile{StowboxDatabase::settingsBox(), restaurantMode, store.clock};
    DesktopFullscreen fullscreen{StowboxDatabase::settingsBox(), nullptr};
    QStringList missingRoutes;
    QStringList went;
    QStringList pushed;
    QList<QUrl> links;
    int tablesCleared = 0;
};

// 959 and 960 are the two sides of the desktop limit, measured on the shell's own width. The
// scanner is then opened at 960, so that its location alone hides the navigation.
TEST_F(WindowsDesktopShellTest, TheSideNavigationShowsFromADesktopWidthOnAndNotOnBarePages) {
    auto shell = open(959);
    EXPECT_FALSE(shell->navigationShown());
    shell->resize(960, 900);
    EXPECT_TRUE(shell->navigationShown());
    shell->follow(QStringLiteral("/scanner"), QString());
    EXPECT_FALSE(shell->navigationShown());
}

TEST_F(WindowsDesktopShellTest, TabEntriesGoToTheirRoutesAndGuardedOnesRefuseACashier) {
    auto shell = open();
    click(*shell, "nav_reports");
    click(*shell, "nav_printer");
    click(*shell, "nav_home");
    EXPECT_EQ(went, (QStringList{"/?tab=reports", "/?tab=printer", "/"}));

    // The cashier signs in while the shell is already open: the entries are still there to click,
    // and the right is checked at the click.
    test::TempShopDatabase::signIn(test::TempShopDatabase::staff(QStringLiteral("cashier")));
    went.clear();
    for (const char* key : {"nav_items", "nav_reports"}) {
        SCOPED_TRACE(key);
        // A toast left by the previous key would otherwise pass for the refusal of this one.
        AppToast::dismiss();
        click(*shell, key);
        EXPECT_EQ(toastTitle(), QStringLiteral("Access denied"));
    }
    EXPECT_TRUE(went.isEmpty()) << "the location stays";
    EXPECT_TRUE(test::ShopScreenStore::toast()->message.contains(QStringLiteral("Cashier")));
}

TEST_F(WindowsDesktopShellTest, WithoutThePrinterRightThePrinterEntryIsAbsent) {
    // Here the sign-in comes before the shell is opened, so the navigation is built for the waiter
    // from the start.
    test::TempShopDatabase::signIn(test::TempShopDatabase::staff(QStringLiteral("waiter")));
    auto shell = open();
    EXPECT_EQ(entry(*shell, "nav_printer"), nullptr);
    click(*shell, "nav_home");
    EXPECT_EQ(went, QStringList{"/"});
}

// The KOT flag is enough to send staff to the floor; tables need not be on too. The owner has the
// same flag in the third case and still starts at the counter, so the login decides there.
TEST_F(WindowsDesktopShellTest, NewBillStartsAtTheFloorOnlyForARestaurantsStaff) {
    struct Case {
        const char* name;
        bool staff;
        bool kot;
        QString pushed;
    };
    const Case cases[] = {
        {"staff, no tables or KOT", true, false, QStringLiteral("/billing")},
        {"staff with KOT", true, true, QStringLiteral("/tables")},
        {"owner with KOT", false, true, QStringLiteral("/billing")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempShopDatabase::signIn(c.staff ? test::TempShopDatabase::staff(QStringLiteral("cashier"))
                                               : test::TempShopDatabase::owner());
        setFlags({.kot = c.kot});
        auto shell = open();
        // The list belongs to the fixture and would still hold the route of the case before.
        pushed.clear();
        click(*shell, "nav_new_bill");
        EXPECT_EQ(pushed, QStringList{c.pushed});
    }
    // The first and third cases open the counter and clear the table once each; the second goes to
    // the floor and clears nothing.
    EXPECT_EQ(tablesCleared, 2) << "a bill at the counter is tied to no table";

    // KOT is still on from the last case, so this cashier would go to the floor if the route
    // existed; only its absence leads to the counter.
    missingRoutes << QStringLiteral("/tables");
    test::TempShopDatabase::signIn(test::TempShopDatabase::staff(QStringLiteral("cashier")));
    auto shell = open();
    pushed.clear();
    click(*shell, "nav_new_bill");
    EXPECT_EQ(pushed, QStringList{"/billing"}) << "without a floor screen the counter opens";
}

TEST_F(WindowsDesktopShellTest, TheLitEntryFollowsTheLocation) {
    auto shell = open();
    // Reports is lit as a tab of the home location, but not for the separate page "/reports"
    // below.
    shell->follow(QStringLiteral("/"), QStringLiteral("reports"));
    EXPECT_TRUE(lit(entry(*shell, "nav_reports")));
    EXPECT_FALSE(lit(entry(*shell, "nav_home")));
    shell->follow(QStringLiteral("/reports"), QString());
    EXPECT_FALSE(lit(entry(*shell, "nav_reports")));
    // This path lies under both "/settings" and the activity log, and the narrower entry has to
    // win. The printer's settings, with no module entry of their own here, fall back to the
    // settings entry.
    shell->follow(QStringLiteral("/settings/activity-log/today"), QString());
    EXPECT_TRUE(lit(entry(*shell, "more_activity_log")));
    EXPECT_FALSE(lit(entry(*shell, "more_settings")));
    shell->follow(QStringLiteral("/settings/printer"), QString());
    EXPECT_TRUE(lit(entry(*shell, "more_settings")));
    shell->follow(QStringLiteral("/inventory/history"), QString());
    EXPECT_TRUE(lit(entry(*shell, "more_inventory")));
}

TEST_F(WindowsDesktopShellTest, ModuleEntriesFollowTheProfileAndCheckTheRole) {
    auto shell = open();
    EXPECT_NE(entry(*shell, "more_expenses"), nullptr);
    setFlags({.expenses = false});
    // A widget given to deleteLater() is still found as a child until its deferred deletion is
    // delivered, so that is forced before looking.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(entry(*shell, "more_expenses"), nullptr) << "a switched-off module leaves at once";

    missingRoutes << QStringLiteral("/customers");
    // Switching expenses back on is the profile change that makes the navigation take the newly
    // missing route into account.
    setFlags({.expenses = true});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(entry(*shell, "more_customers"), nullptr) << "a module without a screen is not offered";

    // The role changes under an open shell, so the settings entry stays and refuses at the click,
    // with nothing pushed.
    test::TempShopDatabase::signIn(test::TempShopDatabase::staff(QStringLiteral("waiter")));
    click(*shell, "more_settings");
    EXPECT_EQ(toastTitle(), QStringLiteral("Access denied"));
    EXPECT_TRUE(pushed.isEmpty());
    test::TempShopDatabase::signIn(test::TempShopDatabase::owner());
    click(*shell, "more_low_stock");
    EXPECT_EQ(pushed, QStringList{"/products/low-stock"});
}

TEST_F(WindowsDesktopShellTest, TheHotlineShowsTheBuildsSupportNumberAndDialsIt) {
    auto shell = open();
    auto* number = shell->findChild<QAbstractButton*>(QStringLiteral("hotlineNumber0"));
    ASSERT_NE(number, nullptr);
    // Only the end of the text is compared, as something may stand before the number. The shown
    // number has a space after +91, the dialled one below has none.
    EXPECT_TRUE(number->text().endsWith(QStringLiteral("+91 ") + supportPhoneDigits()));
    click(*shell, "hotlineNumber0");
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.front().scheme(), QStringLiteral("tel"));
    EXPECT_EQ(links.front().path(), QStringLiteral("+91") + supportPhoneDigits());
}

// The card glows a few cycles as the side navigation shows, and each of its paints repaints all it
// holds: over one cycle of its glow it is painted a step at a time, not at every frame of the
// animation; its headset and phone are pictures drawn once, not colour emoji decoded again at
// every paint. Then it rests, so a counter left idle runs no timer for it.
TEST_F(WindowsDesktopShellTest, TheHotlineCardGlowsAFewCyclesAStepAtATimeWithItsIconsDrawnOnceThenRests) {
    auto shell = open();
    auto* card = shell->findChild<HotlineBlock*>();
    ASSERT_NE(card, nullptr);
    auto* glow = card->findChild<QVariantAnimation*>();
    ASSERT_NE(glow, nullptr);
    ASSERT_EQ(glow->state(), QAbstractAnimation::Running);
    const int paints = test::paintsOverALoop(*card, *glow, HotlineBlock::kGlowCycleMs);
    // The count may be one off the number of steps either way; a paint at every animation frame
    // would go far past the upper limit.
    EXPECT_GE(paints, HotlineBlock::kGlowSteps - 1) << "the glow stood still";
    EXPECT_LE(paints, HotlineBlock::kGlowSteps + 1);

    const auto* number = shell->findChild<QAbstractButton*>(QStringLiteral("hotlineNumber0"));
    ASSERT_NE(number, nullptr);
    EXPECT_FALSE(number->icon().isNull());
    EXPECT_FALSE(number->text().contains(QStringLiteral("📞")));
    const QList<QLabel*> labels = card->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
        return !label->pixmap().isNull();
    })) << "no headset picture";
    for (const QLabel* label : labels) EXPECT_FALSE(label->text().contains(QStringLiteral("🎧")));

    // The total covers all the loops, so jumping to it ends the animation at once and the test
    // need not wait for the glow to run out.
    EXPECT_EQ(glow->totalDuration(), kInvitingLoops * HotlineBlock::kGlowCycleMs);
    glow->setCurrentTime(glow->totalDuration());
    EXPECT_EQ(glow->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(card->glowPhase(), HotlineBlock::kStillPhase);
}

// While the desktop asks programs to keep still, the card's glow rests at its still phase from the
// start; it moves once the desktop allows animations, and rests again when they are turned off.
TEST_F(WindowsDesktopShellTest, TheHotlineCardKeepsStillWhileTheDesktopTurnsAnimationsOff) {
    // True means animations are turned off, false that they are allowed. The switch is set before
    // the shell opens, so the glow must never have started.
    const test::DesktopAnimationsSwitch desktop(true);
    auto shell = open();
    auto* card = shell->findChild<HotlineBlock*>();
    ASSERT_NE(card, nullptr);
    auto* glow = card->findChild<QVariantAnimation*>();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(card->glowPhase(), HotlineBlock::kStillPhase);

    desktop.turn(false);
    ASSERT_EQ(glow->state(), QAbstractAnimation::Running);
    EXPECT_GE(test::paintsOverALoop(*card, *glow, HotlineBlock::kGlowCycleMs), HotlineBlock::kGlowSteps - 1);
    EXPECT_NE(card->glowPhase(), HotlineBlock::kStillPhase);

    desktop.turn(true);
    EXPECT_EQ(glow->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(card->glowPhase(), HotlineBlock::kStillPhase);
}

}  // namespace
}  // namespace morvane
