// The announcer's queue over a player the test drives: one announcement at a time, in order; the
// switch going off silences the one playing and drops those waiting; a failing or hanging
// announcement never holds up the next.
#include "core/audio/windows_order_announcer.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "core/audio/qr_order_announce.h"
#include "tests/support/fake_announcement_player.h"
#include "tests/support/fake_timer_source.h"

namespace morvane {
namespace {

class WindowsOrderAnnouncerTest : public ::testing::Test {
protected:
    WindowsOrderAnnouncerTest() { announceSwitch.setEnabled(true); }

    // Queued and left to run, as the order watcher does.
    void announce(const QString& text, bool hindi = false) { (void)announcer.announce(text, hindi); }
    // The player has been asked for `count` announcements in all.
    bool playedReaches(qsizetype count) {
        return QTest::qWaitFor([&] { return player.played.size() >= count; }, 5'000);
    }

    test::FakeAnnouncementPlayer player;
    test::FakeTimerSource timers;
    QrOrderAnnounce announceSwitch{[] { return std::nullopt; }, [] { return QString(); }};
    WindowsOrderAnnouncer announcer{player, timers, announceSwitch};
};

TEST_F(WindowsOrderAnnouncerTest, AnnouncementsPlayOneAfterAnotherInTheOrderTheyCame) {
    announce(" New order. 1 Tea. ");
    announce("नया ऑर्डर।", true);
    ASSERT_TRUE(playedReaches(1));
    QTest::qWait(0);
    EXPECT_EQ(player.played, QStringList{"New order. 1 Tea."});
    player.finish();
    ASSERT_TRUE(playedReaches(2));
    EXPECT_EQ(player.played.last(), "hi:नया ऑर्डर।");
}

TEST_F(WindowsOrderAnnouncerTest, ABlankTextOrTheSwitchOffQueuesNothing) {
    announce("   ");
    announceSwitch.setEnabled(false);
    announce("New order.");
    announceSwitch.setEnabled(true);
    announce("New order. 2 Tea.");
    ASSERT_TRUE(playedReaches(1));
    EXPECT_EQ(player.played, QStringList{"New order. 2 Tea."});
}

TEST_F(WindowsOrderAnnouncerTest, AFailingOrHangingAnnouncementNeverHoldsUpTheNext) {
    player.next = test::FakeAnnouncementPlayer::Next::fails;
    announce("fails");
    ASSERT_TRUE(playedReaches(1));
    player.next = test::FakeAnnouncementPlayer::Next::waits;
    announce("hangs");
    announce("after");
    ASSERT_TRUE(playedReaches(2));
    timers.advance(WindowsOrderAnnouncer::kLimitMs - 1);
    QTest::qWait(0);
    EXPECT_EQ(player.played.size(), 2);
    EXPECT_EQ(player.stops, 0);
    timers.advance(1);
    ASSERT_TRUE(playedReaches(3));
    EXPECT_EQ(player.played.last(), "after");
    EXPECT_EQ(player.stops, 1);
}

TEST_F(WindowsOrderAnnouncerTest, TheSwitchGoingOffSilencesThePlayingOneAndDropsThoseWaiting) {
    announcer.bind();
    announcer.bind();
    announce("playing");
    announce("waiting 1");
    announce("waiting 2");
    ASSERT_TRUE(playedReaches(1));
    announceSwitch.setEnabled(false);
    EXPECT_EQ(player.stops, 1);
    EXPECT_FALSE(announcer.playing());
    announceSwitch.setEnabled(true);
    announce("after");
    ASSERT_TRUE(playedReaches(2));
    EXPECT_EQ(player.played, (QStringList{"playing", "after"}));
    EXPECT_EQ(player.stops, 1);
}

}  // namespace
}  // namespace morvane
