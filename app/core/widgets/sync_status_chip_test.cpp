/*
 * Runs real chips against the fixture's sync service and checks what the badge or the pill shows
 * before, during and after a run. Each test scripts the fake exchange's answers, and a held push
 * stops a run halfway so that its look can be checked before it is let go. The connection is faked
 * on two sides, the fixture's and the chip's own, and setOnline moves both together.
 */
#include "core/widgets/sync_status_chip.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "core/widgets/app_toast.h"
#include "tests/support/desktop_animations_switch.h"
#include "tests/support/fake_connectivity_monitor.h"
#include "tests/support/sync_service_fixture.h"

namespace morvane {
namespace {

class SyncStatusChipTest : public test::SyncServiceFixture {
protected:
    // The chip's own watch of the network, switched by the test.
    struct SharedMonitor final : ConnectivityMonitor {
        // The chip takes ownership of its monitor, so it gets this forwarding wrapper while the
        // fake itself stays in the fixture, where a test can still switch it.
        explicit SharedMonitor(test::FakeConnectivityMonitor& real) : real(real) {}
        bool hasConnection() const override { return real.hasConnection(); }
        void watch(std::function<void(bool)> changed) override { real.watch(std::move(changed)); }
        test::FakeConnectivityMonitor& real;
    };
    std::unique_ptr<SyncStatusChip> chip(SyncStatusChip::Options options = {}) {
        return std::make_unique<SyncStatusChip>(
            SyncStatusChipServices{.sync = service(),
                                   .meta = m_meta,
                                   .connectivity = std::make_unique<SharedMonitor>(m_chipNetwork)},
            std::move(options));
    }
    void setOnline(bool online) {
        m_connectivity.setConnected(online);
        m_chipNetwork.setConnected(online);
    }

    // Held by reference in each chip's wrapper, so it has to outlive the chips; as a fixture
    // member it goes after the test body's locals.
    test::FakeConnectivityMonitor m_chipNetwork;
};

TEST_F(SyncStatusChipTest, TheBadgeShowsTheConnectionTheRunAndTheStoredOutcome) {
    haveData();
    const auto look = [](const SyncStatusChip& c) {
        return std::make_pair(c.badge()->state(), c.badge()->toolTip());
    };
    auto badge = chip();
    // Connected, but no sync has stored its time yet.
    EXPECT_EQ(look(*badge), std::make_pair(SyncState::failed, QString("Internet connected · Backup needs attention")));

    // The pull's effect stores the time that the first check lacked; the badge turns to synced
    // once the run is over.
    m_exchange.answerPull({.effect = [this] { m_meta.setLastSyncMs(m_clock.nowMs()); }});
    sync();
    EXPECT_EQ(look(*badge), std::make_pair(SyncState::synced, QString("Internet connected · Backup saved")));

    m_exchange.answerPush({.hold = true});
    test::StartedTask<SyncResult> held(service().syncNow());
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_exchange.holding(); }));
    EXPECT_EQ(look(*badge), std::make_pair(SyncState::syncing, QString("Internet connected · Syncing your data")));
    EXPECT_TRUE(badge->badge()->spinning());
    m_exchange.release();
    held.result();
    EXPECT_FALSE(badge->badge()->spinning());

    // The sync time stored earlier is still there, so this shows that a failed last run outweighs
    // it.
    m_exchange.answerPush({.result = {.ok = false, .message = QStringLiteral("Push failed (500)")}});
    sync();
    EXPECT_EQ(look(*badge), std::make_pair(SyncState::failed, QString("Internet connected · Backup needs attention")));

    // Offline also draws as failed, so the state stays as it was after the failed push; only
    // status(), online() and the tooltip's first half tell the two apart.
    setOnline(false);
    EXPECT_EQ(badge->status(), SyncUiStatus::offline);
    EXPECT_EQ(look(*badge), std::make_pair(SyncState::failed, QString("No internet · Backup needs attention")));
    EXPECT_FALSE(badge->badge()->online());
}

// While the desktop asks programs to keep still the ring shows without turning, and it turns as
// soon as the desktop allows animations again, in the middle of the run.
TEST_F(SyncStatusChipTest, TheSyncingPillTakesNoRoomWhileNothingSyncsAndTheRingKeepsStillWhenAsked) {
    haveData();
    const test::DesktopAnimationsSwitch desktop(true);
    QWidget window;
    SyncStatusChip* pill = chip({.syncingOnly = true}).release();
    pill->setParent(&window);
    auto badge = chip();
    // isVisible() is true only when the parents are shown too, so without this the pill would
    // count as hidden even during the run.
    window.show();
    EXPECT_FALSE(pill->isVisible());
    EXPECT_EQ(pill->badge(), nullptr);

    m_exchange.answerPush({.hold = true});
    test::StartedTask<SyncResult> held(service().syncNow());
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_exchange.holding(); }));
    EXPECT_TRUE(pill->isVisible());
    EXPECT_EQ(badge->badge()->state(), SyncState::syncing);
    EXPECT_FALSE(badge->badge()->spinning());
    // The switch takes true for stillness, so false lets the ring turn without any new status
    // reaching the badge.
    desktop.turn(false);
    EXPECT_TRUE(badge->badge()->spinning());
    desktop.turn(true);
    EXPECT_FALSE(badge->badge()->spinning());
    m_exchange.release();
    held.result();
    EXPECT_FALSE(pill->isVisible());
}

TEST_F(SyncStatusChipTest, ATapRunsTheGivenActionOrTellsTheStatus) {
    haveData();
    int taps = 0;
    auto withAction = chip({.onTap = [&taps] { ++taps; }});
    QTest::mouseClick(withAction->badge(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(AppToast::data().value());

    QWidget window;
    auto told = chip();
    told->setParent(&window);
    window.show();
    QTest::mouseClick(told->badge(), Qt::LeftButton);
    ASSERT_TRUE(AppToast::data().value());
    EXPECT_TRUE(AppToast::data().value()->message.startsWith(QStringLiteral("Offline\n")));
    // The toast is shared by the whole program; left standing, it would break a later check that
    // none is up.
    AppToast::dismiss();
    told.release();  // the window owns it now
}

}  // namespace
}  // namespace morvane
