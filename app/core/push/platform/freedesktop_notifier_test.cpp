#include "core/push/platform/freedesktop_notifier.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "core/data/stowbox_database.h"
#include "core/push/push_notification_service.h"
#include "tests/support/fake_clock.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

using test::finish;

// The app's notifier and a stand-in daemon, each on a connection of its own to the test
// program's private bus, with the push service over them as the program has it.
class DesktopToastsTest : public ::testing::Test {
protected:
    // The daemon's name raises s_run and the notifier's name reuses the new number, giving
    // "daemon-1" with "app-1", then "daemon-2" with "app-2". This relies on `daemon` being
    // declared before `notifier`, since members are initialised in declaration order.
    DesktopToastsTest()
        : daemon(test::PrivateSessionBus::shared().connect(QStringLiteral("daemon-%1").arg(++s_run))),
          notifier(test::PrivateSessionBus::shared().connect(QStringLiteral("app-%1").arg(s_run))) {}
    ~DesktopToastsTest() override {
        // Qt keeps connections by name for the whole process. This gives up the names only: a
        // QDBusConnection copy, such as the notifier's m_bus, holds its connection until the
        // member itself is destroyed.
        QDBusConnection::disconnectFromBus(QStringLiteral("daemon-%1").arg(s_run));
        QDBusConnection::disconnectFromBus(QStringLiteral("app-%1").arg(s_run));
    }

    static inline int s_run = 0;
    test::TempShopDatabase database;
    test::FakeClock clock;
    test::NotificationDaemonStandIn daemon;
    FreedesktopNotifier notifier;
    NotificationInbox inbox{StowboxDatabase::settingsBoxIfOpen, clock};
    // Borrows the notifier, inbox and clock, so it is declared after them and destroyed before
    // them. The two empty functions are not reached, as no test here uploads a token or receives a
    // push message.
    PushNotificationService push{{.notifier = notifier,
                                  .inbox = inbox,
                                  .clock = clock,
                                  .settings = StowboxDatabase::settingsBoxIfOpen,
                                  .orderAlertsOn = [] { return false; },
                                  .apiToken = [] { return QString(); },
                                  .registerToken = {},
                                  .getImage = {}}};
};

TEST_F(DesktopToastsTest, AQrOrderToastArrivesSilentAndLongAndItsClickOpensTheRoute) {
    finish(push.init());
    ASSERT_TRUE(push.localReady());
    finish(push.showQrOrder(42, QStringLiteral("Order #42 · Table 4"), QStringLiteral("2 x Masala chai <b>hot</b>"),
                            QStringLiteral("/settings/qr-orders")));
    ASSERT_EQ(daemon.notices.size(), 1);
    const auto& notice = daemon.notices.front();
    EXPECT_EQ(notice.appName, "Morvane POS");
    EXPECT_EQ(notice.summary, "Order #42 · Table 4");
    EXPECT_EQ(notice.body, "2 x Masala chai <b>hot</b>");  // this daemon reads no markup
    EXPECT_EQ(notice.replacesId, 0u);
    EXPECT_EQ(notice.hints.value(QStringLiteral("suppress-sound")).toBool(), true);
    EXPECT_EQ(notice.expireTimeout, FreedesktopNotifier::kLongTimeoutMs);
    EXPECT_TRUE(notice.actions.contains(QStringLiteral("default")));

    // Clicked before the router is there: the splash opens it.
    daemon.click(notice.id);
    // Each poll takes the pending route, which also empties it. A poll before the click arrives
    // takes nothing, and the one that matches uses the route up.
    ASSERT_TRUE(QTest::qWaitFor([this] { return push.takePendingRoute() == QStringLiteral("/settings/qr-orders"); }));
    QStringList opened;
    push.setRouteOpener([&opened](const QString& route) { opened << route; });
    daemon.click(notice.id);
    ASSERT_TRUE(QTest::qWaitFor([&opened] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, (QStringList{"/settings/qr-orders"}));
    // Another app's toast id means nothing to us: only the next click of ours opens something.
    daemon.click(notice.id + 1000);
    daemon.click(notice.id);
    ASSERT_TRUE(QTest::qWaitFor([&opened] { return opened.size() == 2; }));
    EXPECT_FALSE(push.takePendingRoute());
}

TEST_F(DesktopToastsTest, AToastShownAgainReplacesItselfAndClearingClosesOnlyTheQrRange) {
    finish(push.showQrOrder(7, QStringLiteral("Order #7"), {}, QStringLiteral("/")));
    // 100007 mod 100000 is 7, so both orders get tray id 700007 and the second notice has to name
    // the first as the one it replaces.
    finish(push.showQrOrder(100'007, QStringLiteral("Order #100007"), {}, QStringLiteral("/")));
    ASSERT_EQ(daemon.notices.size(), 2);
    EXPECT_EQ(daemon.notices[1].replacesId, daemon.notices[0].id);

    // 699999 and 800000 lie directly outside the QR range of 700000 to 799999, one on each side.
    DesktopToast other{.trayId = 699'999, .title = QStringLiteral("Sync")};
    finish(notifier.show(other));
    other.trayId = 800'000;
    finish(notifier.show(other));
    finish(push.showQrOrder(12, QStringLiteral("Order #12"), {}, QStringLiteral("/")));
    // The toast of 700007 still goes by the first notice's id after being replaced. The notifier's
    // list is a map ordered by tray id, so 700007 is closed before 700012.
    const uint order7 = daemon.notices[0].id;
    const uint order12 = daemon.notices.back().id;
    finish(push.clearQrTray());
    EXPECT_EQ(daemon.closed, (QList<uint>{order7, order12}));
    EXPECT_EQ(notifier.activeTrayIds(), (QList<int>{699'999, 800'000}));

    // A toast the daemon closed by itself is gone from the list too.
    daemon.closeByItself(daemon.notices[2].id);
    // The third notice was the toast of 699999, so 800000 alone may remain once the daemon's
    // signal has come in.
    ASSERT_TRUE(QTest::qWaitFor([this] { return notifier.activeTrayIds() == QList<int>{800'000}; }));
    finish(push.clearTray());
    EXPECT_TRUE(notifier.activeTrayIds().isEmpty());
}

TEST_F(DesktopToastsTest, MarkupIsEscapedForADaemonThatReadsItAndNoDaemonMeansNoToasts) {
    // Set before the first toast, because showing that toast is what makes the service initialise
    // the notifier.
    daemon.capabilities << QStringLiteral("body-markup");
    finish(push.showQrOrder(1, QStringLiteral("A & B"), QStringLiteral("<i>x</i> & y"), QStringLiteral("/")));
    ASSERT_EQ(daemon.notices.size(), 1);
    EXPECT_EQ(daemon.notices[0].body, "&lt;i&gt;x&lt;/i&gt; &amp; y");

    FreedesktopNotifier lonely(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                              QStringLiteral("nowhere")));
    // The notifier reports a missing bus by throwing; PushNotificationService::ensureLocal turns
    // that into "not ready" and a later retry.
    EXPECT_THROW(finish(lonely.initialise({})), std::runtime_error);
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

}  // namespace
}  // namespace morvane
