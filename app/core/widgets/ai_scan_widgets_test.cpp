#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>

#include "core/sync/setting_reads.h"
#include "core/widgets/add_items_with_ai_button.h"
#include "core/widgets/ai_one_snap_hint.h"
#include "core/widgets/ai_scan_overlay.h"
#include "core/widgets/ai_snap_hint_prefs.h"
#include "core/widgets/inviting_loop.h"
#include "tests/support/desktop_animations_switch.h"
#include "tests/support/paints_over_a_loop.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

TEST(AiScanOverlayTest, PageValuesStayWithinTheScan) {
    struct Case {
        int index;
        int count;
        const char* badge;
        const char* pages;
    };
    const Case cases[] = {
        {1, 0, "01", "1 page selected"},
        {5, 3, "03", "3 pages selected"},
        {0, 2, "01", "2 pages selected"},
        {10, 12, "10", "12 pages selected"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AiScanOverlay::pageBadge(c.index, c.count), QLatin1String(c.badge)) << c.index << "/" << c.count;
        EXPECT_EQ(AiScanOverlay::pagesLine(c.count), QLatin1String(c.pages)) << c.count;
    }
}

TEST(AiScanOverlayTest, OnceDoneItSaysReadyAndClearAllDoesNothing) {
    QWidget host;
    host.resize(800, 900);
    int cancels = 0;
    QString typed;
    AiScanOverlay overlay(&host, QStringLiteral("prices only"), [&](const QString& text) { typed = text; });
    overlay.setState({.cancel = [&] { ++cancels; }, .status = QStringLiteral("  Page 1 of 2.  ")});
    EXPECT_EQ(overlay.bannerText(), QStringLiteral("Morvane AI is parsing your menu items..."));
    EXPECT_EQ(overlay.announcedText(), QStringLiteral("Page 1 of 2."));
    auto* clearAll = overlay.findChild<QPushButton*>(QStringLiteral("ai_clear_all"));
    clearAll->click();
    EXPECT_EQ(cancels, 1);

    overlay.setState({.done = true, .status = QStringLiteral("Page 2 of 2.")});
    EXPECT_EQ(overlay.bannerText(), QStringLiteral("Items ready"));
    EXPECT_EQ(overlay.announcedText(), QStringLiteral("Page 2 of 2."));  // still heard
    clearAll->click();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(overlay.geometry(), host.rect());  // covers its screen
}

TEST(AiOneSnapHintTest, ClosingTheBannerHidesEveryBannerForGoodAndOpeningTheScanRetiresIt) {
    test::TempStowbox store;
    stowbox::Box<stowbox::Value> settings = store.box("settings");
    AiSnapHintPrefs::dismissed().setValue(false);  // as at a start, whichever test closed it before
    int opened = 0;
    QWidget screen;
    auto* banner = new AiOneSnapHint({settings, [&] { ++opened; }}, true, &screen);
    auto* other = new AiOneSnapHint({settings, [&] { ++opened; }}, true, &screen);
    auto* card = new AiOneSnapHint({settings, [&] { ++opened; }}, false, &screen);
    screen.show();
    EXPECT_TRUE(banner->isVisible());

    QTest::mouseClick(banner, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_FALSE(other->isVisible());
    EXPECT_TRUE(card->isVisible());  // the card form stays
    EXPECT_EQ(settingBool(settings.get(AiSnapHintPrefs::kKey)), std::optional<bool>(true));

    card->findChild<AddItemsWithAIButton*>()->click();
    EXPECT_EQ(opened, 2);
}

// The scene of a phone reading a menu rests for part of each 3.4 s loop: the banner's small
// scene from the flash on, about half of it; the card's once its price chips have popped in,
// until they fade. It is painted while it moves and once as it comes to rest, not at every frame.
TEST(AiOneSnapHintTest, ItsSceneIsPaintedOnlyWhileItMoves) {
    test::TempStowbox store;
    stowbox::Box<stowbox::Value> settings = store.box("settings");
    const struct {
        bool banner;
        int fewest;
        int most;
    } cases[] = {{true, 160, 170}, {false, 275, 285}};
    // As at a start before the banner was ever closed, whatever a test before closed.
    AiSnapHintPrefs::dismissed().setValue(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.banner ? "banner" : "card");
        QWidget screen;
        auto* hint = new AiOneSnapHint({settings, [] {}}, c.banner, &screen);
        screen.show();
        QVariantAnimation* scene = nullptr;
        for (QVariantAnimation* loop : hint->findChildren<QVariantAnimation*>())
            if (!qobject_cast<AddItemsWithAIButton*>(loop->parent())) scene = loop;
        ASSERT_NE(scene, nullptr);
        auto* painted = qobject_cast<QWidget*>(scene->parent());
        ASSERT_NE(painted, nullptr);
        ASSERT_EQ(scene->state(), QAbstractAnimation::Running);
        const int paints = test::paintsOverALoop(*painted, *scene, scene->duration());
        EXPECT_GE(paints, c.fewest);
        EXPECT_LE(paints, c.most);
    }
}

// While the desktop asks programs to keep still, the card's button stands at the start of its loop
// and its scene at the resting picture; both move once the desktop allows animations, and stand
// still again where they should when it turns them off.
TEST(AiOneSnapHintTest, ItsButtonAndSceneKeepStillWhileTheDesktopTurnsAnimationsOff) {
    test::TempStowbox store;
    AiSnapHintPrefs::dismissed().setValue(false);
    const test::DesktopAnimationsSwitch desktop(true);
    QWidget screen;
    auto* hint = new AiOneSnapHint({store.box("settings"), [] {}}, false, &screen);
    screen.show();
    auto* button = hint->findChild<AddItemsWithAIButton*>();
    ASSERT_NE(button, nullptr);
    QVariantAnimation* buttonLoop = button->findChild<QVariantAnimation*>();
    QVariantAnimation* sceneLoop = nullptr;
    for (QVariantAnimation* loop : hint->findChildren<QVariantAnimation*>())
        if (loop != buttonLoop) sceneLoop = loop;
    ASSERT_NE(buttonLoop, nullptr);
    ASSERT_NE(sceneLoop, nullptr);
    const auto running = [&] {
        return std::make_pair(buttonLoop->state() == QAbstractAnimation::Running,
                              sceneLoop->state() == QAbstractAnimation::Running);
    };
    EXPECT_EQ(running(), std::make_pair(false, false));

    desktop.turn(false);
    EXPECT_EQ(running(), std::make_pair(true, true));
    buttonLoop->setCurrentTime(buttonLoop->duration() / 10);  // the band half-way across

    desktop.turn(true);
    EXPECT_EQ(running(), std::make_pair(false, false));
    EXPECT_EQ(buttonLoop->currentValue().toDouble(), 0.0);
}

// The card's button and scene play a few loops each time the card shows and then rest, the
// button at the start of its loop and the scene at its resting picture: a counter left idle on the
// screen runs no timer for them.
TEST(AiOneSnapHintTest, ItsButtonAndScenePlayAFewLoopsEachTimeItShowsThenRest) {
    test::TempStowbox store;
    AiSnapHintPrefs::dismissed().setValue(false);
    QWidget screen;
    auto* hint = new AiOneSnapHint({store.box("settings"), [] {}}, false, &screen);
    screen.show();
    const QList<QVariantAnimation*> loops = hint->findChildren<QVariantAnimation*>();
    ASSERT_EQ(loops.size(), 2);
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing == 0 ? "first showing" : "shown again");
        for (QVariantAnimation* loop : loops) {
            ASSERT_EQ(loop->state(), QAbstractAnimation::Running);
            EXPECT_EQ(loop->totalDuration(), kInvitingLoops * loop->duration());
            loop->setCurrentTime(loop->totalDuration());
            EXPECT_EQ(loop->state(), QAbstractAnimation::Stopped);
        }
        QVariantAnimation* buttonLoop = hint->findChild<AddItemsWithAIButton*>()->findChild<QVariantAnimation*>();
        EXPECT_EQ(buttonLoop->currentValue().toDouble(), 0.0);
        screen.hide();
        screen.show();
    }
}

TEST(AddItemsWithAIButtonTest, ATapRunsItsActionAndTheDefaultLabelShows) {
    int taps = 0;
    AddItemsWithAIButton button([&] { ++taps; }, {}, true);
    EXPECT_EQ(button.text(), QStringLiteral("Add Item with AI"));
    EXPECT_EQ(button.sizeHint().height(), 44);
    button.click();
    EXPECT_EQ(taps, 1);
    AddItemsWithAIButton silent({});
    silent.click();  // no action: nothing happens
    EXPECT_GE(silent.sizeHint().height(), 52);
}

// The light band sweeps across the button for 780 ms of each 2.8 s loop, and the button stands
// still the rest of it: it is painted while the band moves and once as it leaves, not at every
// frame of the loop, wherever the button shows.
TEST(AddItemsWithAIButtonTest, ItIsPaintedOnlyWhileItsLightBandMoves) {
    AddItemsWithAIButton button({});
    button.resize(button.sizeHint());
    button.show();
    auto* loop = button.findChild<QVariantAnimation*>();
    ASSERT_NE(loop, nullptr);
    ASSERT_EQ(loop->state(), QAbstractAnimation::Running);
    const int paints = test::paintsOverALoop(button, *loop, loop->duration());
    // One paint a 10 ms step while the band moves, and the one as it leaves.
    EXPECT_GE(paints, 70);
    EXPECT_LE(paints, 80);
}

}  // namespace
}  // namespace morvane
