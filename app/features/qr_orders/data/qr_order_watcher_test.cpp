// The QR order watcher against the stand-in back office, on timers the test moves: what is alerted
// once and what only marked, what the said list keeps, when polling runs, and that a write is
// followed by a list that holds it.
#include "features/qr_orders/data/qr_order_watcher.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <nlohmann/json.hpp>

#include "core/audio/qr_order_announce.h"
#include "core/audio/windows_order_announcer.h"
#include "tests/support/account_call_test.h"
#include "tests/support/fake_announcement_player.h"
#include "tests/support/fake_app_lifecycle.h"

namespace morvane {
namespace {

using test::finish;
using Json = nlohmann::ordered_json;

// One addNotice call as the watcher made it; the defaulted equality lets a test compare whole
// lists of notices.
struct Notice {
    QString title, body, id, route;
    bool operator==(const Notice&) const = default;
};

// One announce call, kept with its language flag so that both are compared.
struct Spoken {
    QString text;
    bool hindi = false;
    bool operator==(const Spoken&) const = default;
};

// An order as the list endpoint sends it, numbered "A" plus its id. Two dosas at 60 and one tea at
// 20 make the total of 140 and the count of 3 items that the alert texts below expect.
Json order(std::int64_t id, const QString& status = QStringLiteral("new")) {
    return {{"id", id},
            {"order_no", ("A" + QString::number(id)).toStdString()},
            {"status", status.toStdString()},
            {"table_label", "T5"},
            {"total", 140},
            {"items", Json::array({{{"name", "Masala Dosa"}, {"qty", 2}, {"price", 60}}, {{"name", "Tea"}, {"qty", 1}, {"price", 20}}})}};
}

// Wires a real watcher to the scripted server, a hand-moved timer set and recording callbacks. The
// lambdas read the fixture's fields when they are called, so a test changes the login, the switch
// or the server's answer by assigning a field, even while the watcher runs.
class QrOrderWatcherTest : public test::AccountCallTest {
protected:
    QrOrderWatcherTest() {
        announceSwitch.setEnabled(true);
        // The body is built when the request arrives, so a held reply still carries the orders as
        // they were at that moment, whatever is written before its release.
        server.on("GET", "/api/menu_orders", [this](const test::RecordedRequest&) {
            test::ScriptedReply reply = test::ScriptedReply::json(200, {{"ok", listOk}, {"orders", serverOrders}});
            reply.held = holdList;
            return reply;
        });
        // A posted status goes into serverOrders before the reply, so any GET that arrives later
        // shows it. writeOk decides only what the reply says.
        server.on("POST", "/api/menu_orders", [this](const test::RecordedRequest& request) {
            const Json body = request.json();
            for (Json& o : serverOrders)
                if (o["id"] == body["id"] && body.contains("status")) o["status"] = body["status"];
            return test::ScriptedReply::json(200, {{"ok", writeOk}});
        });
    }

    // Stopping here happens while every member the callbacks capture is still alive.
    ~QrOrderWatcherTest() override { watcher.stop(); }

    // Counts GETs alone, so a status write is never mistaken for a poll.
    int listRequests() const {
        int count = 0;
        for (const test::RecordedRequest& request : server.requests())
            if (request.method == "GET") ++count;
        return count;
    }
    // The explicit poll is run to its end, so the assertions that follow see a list that has been
    // dealt with.
    void startAndWait() {
        watcher.start();
        finish(watcher.poll());
    }
    // The next tick's poll, to its end.
    void tick() {
        // The interval follows the login: a step of the wrong length would miss the timer or run
        // past it.
        timers.advance(kitchen ? QrOrderWatcher::kKitchenPollMs : QrOrderWatcher::kPollMs);
        finish(watcher.poll());
    }
    // Gives both kinds of setting as text: the seen id is stored as a number and the said list as
    // a string. "(none)" tells a key that was never written from a stored 0.
    QString stored(const char* key) {
        const std::optional<stowbox::Value> value = database.settings().get(stowbox::Key(key));
        if (!value) return QStringLiteral("(none)");
        if (value->is<std::int64_t>()) return QString::number(value->as<std::int64_t>());
        return QString::fromStdString(value->as<std::string>());
    }

    // Both the api's token and signedIn read this, so resetting it signs the whole watcher out.
    std::optional<QString> token = QStringLiteral("tok-1");
    bool kitchen = false;
    bool alertsOn = true;
    bool listOk = true;
    bool writeOk = true;
    bool holdList = false;
    Json serverOrders = Json::array();
    QList<Notice> notices;
    QStringList activity;
    QList<std::pair<qint64, QString>> toasts;
    QList<Spoken> spoken;
    int peerPulls = 0;
    test::FakeAppLifecycle lifecycle;
    test::FakeAnnouncementPlayer player;
    QrOrderAnnounce announceSwitch{[] { return std::nullopt; }, [] { return QString(); }};
    WindowsOrderAnnouncer announcer{player, timers, announceSwitch};
    // Declared last, so it is built after everything its callbacks use and destroyed before any of
    // it.
    QrOrderWatcher watcher{{
        .api = QrOrderApi({.token = [this] { return token; }, .http = http}),
        .lifecycle = lifecycle,
        .timers = timers,
        .settings = [this] { return std::optional(database.settings()); },
        .signedIn = [this] { return token && !token->isEmpty(); },
        .kitchenLogin = [this] { return kitchen; },
        .alertsOn = [this] { return alertsOn; },
        .hindi = [] { return false; },
        .addNotice = [this](const QString& title, const QString& body, const QString& id,
                            const QString& route) { notices.append({title, body, id, route}); },
        .recordActivity = [this](const QString& action, const QString& summary,
                                 const QString& entityId) { activity.append(action + "|" + summary + "|" + entityId); },
        .showToast = [this](qint64 id, QString title, QString, QString) -> QCoro::Task<> {
            // Finishes at once, so showing a toast never holds the watcher up in these tests.
            toasts.append({id, title});
            co_return;
        },
        .announce =
            [this](const QString& text, bool hindi) {
                // Recorded before the announcer gets it, so the text counts as spoken even while
                // the player has not started.
                spoken.append({text, hindi});
                (void)announcer.announce(text, hindi);
            },
        .pullFromPeers = [this] { ++peerPulls; },
    }};
};

// With nothing stored, the first good list only sets the baseline: ids 1 to 3 go into the said
// list and the highest becomes the seen id. They still count as new, because being marked does not
// change their status.
TEST_F(QrOrderWatcherTest, OrdersWaitingAtStartAreMarkedSilentlyAndEachLaterOneAlertsOnce) {
    serverOrders = Json::array({order(1), order(2), order(3)});
    startAndWait();
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(spoken.isEmpty());
    EXPECT_EQ(stored(QrOrderWatcher::kSaidKey), "1,2,3");
    EXPECT_EQ(stored(QrOrderWatcher::kSeenKey), "3");
    EXPECT_EQ(watcher.newCount().value(), 3);

    serverOrders.push_back(order(4));
    // The second tick gets the same list with order 4 in it, which shows that the alert is not
    // repeated.
    tick();
    tick();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].id, "qr-order-4");
    EXPECT_EQ(notices[0].title, "New QR order A4");
    EXPECT_EQ(notices[0].route, "/settings/qr-orders");
    // The written summary counts pieces, 2 + 1 = 3, and names the amount, while the spoken text
    // below lists the dishes instead. The label "T5" is read out as "Table 5" in both.
    EXPECT_EQ(activity, QStringList{"notified|New QR order A4 · New order. 3 items. 140 rupees. Table 5.|4"});
    EXPECT_EQ(toasts, (QList<std::pair<qint64, QString>>{{4, "New QR order A4"}}));
    EXPECT_EQ(spoken, QList<Spoken>{{"New order. 2 Masala Dosa, 1 Tea. Table 5."}});
    EXPECT_EQ(stored(QrOrderWatcher::kSaidKey), "1,2,3,4");
}

TEST_F(QrOrderWatcherTest, WithTheSwitchOffAnOrderIsNoticedButNeitherToastedNorSpoken) {
    startAndWait();
    // Switched off after the first poll, so order 8 is a later arrival and not part of the silent
    // baseline.
    alertsOn = false;
    serverOrders = Json::array({order(8)});
    tick();
    EXPECT_EQ(notices.size(), 1);
    EXPECT_EQ(activity.size(), 1);
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_TRUE(spoken.isEmpty());
}

TEST_F(QrOrderWatcherTest, AnOrderBelowTheSeenIdIsNeverAlertedByPolling) {
    // A seen id left by an earlier run. The first list is empty, so 7 and 11 both arrive later,
    // and only the one above 10 may alert.
    database.settings().put(stowbox::Key(QrOrderWatcher::kSeenKey), stowbox::Value(std::int64_t(10)));
    startAndWait();
    serverOrders = Json::array({order(7), order(11)});
    tick();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].id, "qr-order-11");
}

TEST_F(QrOrderWatcherTest, TheSaidListKeepsOnlyTheFiftyHighestIdsInOrder) {
    database.settings().put(stowbox::Key(QrOrderWatcher::kSeenKey), stowbox::Value(std::int64_t(0)));
    // Served highest first, so the ascending result comes from the store and not from the server's
    // order. Of 60 ids the lowest 10 fall out, which leaves 11 to 60.
    for (int id = 60; id >= 1; --id) serverOrders.push_back(order(id));
    startAndWait();
    QStringList expected;
    for (int id = 11; id <= 60; ++id) expected.append(QString::number(id));
    EXPECT_EQ(stored(QrOrderWatcher::kSaidKey), expected.join(','));
    EXPECT_TRUE(notices.isEmpty());
}

// A readable refusal ends the first poll with nothing marked, so the orders waiting at the next
// good reply are presented: on a device that never saw any, the three newest new ones.
TEST_F(QrOrderWatcherTest, AFirstPollThatIsRefusedLeavesTheWaitingOrdersToBeAnnounced) {
    // Order 5 has the highest id but is already accepted, so it is passed over. Of the new ones, 1
    // to 4, the three highest are presented, lowest id first.
    serverOrders = Json::array({order(1), order(2), order(3), order(4), order(5, "accepted")});
    // The reply is still a 200 with readable JSON; only its ok field is false.
    listOk = false;
    startAndWait();
    EXPECT_TRUE(watcher.orders().isEmpty());
    listOk = true;
    tick();
    QStringList ids;
    for (const Notice& notice : notices) ids.append(notice.id);
    EXPECT_EQ(ids, (QStringList{"qr-order-2", "qr-order-3", "qr-order-4"}));
}

TEST_F(QrOrderWatcherTest, AListThatFailsLeavesTheOrdersAndTheFirstPollAsTheyWere) {
    serverOrders = Json::array({order(1)});
    startAndWait();
    // Here the body is not JSON at all. The orders and the count from the last good list must
    // stand, so a gateway error does not empty the screen.
    server.on("GET", "/api/menu_orders", test::ScriptedReply::text(502, "<html>Bad gateway</html>"));
    tick();
    EXPECT_EQ(watcher.orders().size(), 1);
    EXPECT_EQ(watcher.newCount().value(), 1);
}

TEST_F(QrOrderWatcherTest, AnOrderPushedAndThenPolledIsAlertedOnce) {
    startAndWait();
    // The push carries the id as text and the list carries it as a number; both must be recognised
    // as order 9. The phrase in the push is used as the notice's body word for word.
    finish(watcher.fromPush({{"order_id", "9"}, {"phrase", "New order. 1 item. 80 rupees."}, {"order_no", "A9"}}));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].body, "New order. 1 item. 80 rupees.");
    serverOrders = Json::array({order(9)});
    tick();
    EXPECT_EQ(notices.size(), 1);
    EXPECT_EQ(spoken.size(), 1);
}

TEST_F(QrOrderWatcherTest, AStaffRingTakesItsDefaultsAndPullsTheFloorNowAndAgainLater) {
    startAndWait();
    struct Case {
        Json data;
        Notice notice;
    };
    // The first case has no title and a route without its slash, so the title falls back to "Order
    // update" and "tables" becomes "/tables". The second gives a body in place of a phrase and a
    // full route, which stays as it is.
    const QList<Case> cases = {
        {{{"phrase", "Table 4 is ready"}, {"route", "tables"}}, {"Order update", "Table 4 is ready", "", "/tables"}},
        {{{"body", "Bill please"}, {"title", "Table 2"}, {"route", "/tables/kot-history"}},
         {"Table 2", "Bill please", "", "/tables/kot-history"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.dump());
        notices.clear();
        peerPulls = 0;
        finish(watcher.fromStaffRing(c.data));
        EXPECT_EQ(notices, QList<Notice>{c.notice});
        EXPECT_EQ(peerPulls, 1);
        // One pull comes with the ring itself and a second after this delay, so the count goes
        // from 1 to 2.
        timers.advance(QrOrderWatcher::kPeerPullAgainMs);
        EXPECT_EQ(peerPulls, 2);
    }
    EXPECT_TRUE(activity.last().startsWith("staff_ring|"));
}

TEST_F(QrOrderWatcherTest, AKitchenLoginPollsEverySecondAndIsSentToTheKitchen) {
    struct Case {
        bool kitchen;
        int everyMs;
        std::int64_t id;
        QString route, title;
    };
    // The second case uses a higher id than the first: order 2 has been alerted by then, and the
    // watcher keeps its memory across stop and start.
    const QList<Case> cases = {
        {true, 1'000, 2, "/kitchen", "New kitchen order A2"},
        {false, 3'000, 3, "/settings/qr-orders", "New QR order A3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route.toStdString());
        kitchen = c.kitchen;
        notices.clear();
        startAndWait();
        // Put on the server only after the first poll, or the order would be marked silently and
        // no notice would come.
        serverOrders = Json::array({order(c.id)});
        const int before = listRequests();
        // One millisecond short of the interval nothing may be asked; the next millisecond must
        // bring the request.
        timers.advance(c.everyMs - 1);
        EXPECT_EQ(listRequests(), before);
        timers.advance(1);
        // Moving the timer only starts the request. It reaches the server through the event loop,
        // which has to run first.
        ASSERT_TRUE(QTest::qWaitFor([&] { return listRequests() > before; }));
        finish(watcher.poll());
        EXPECT_EQ(notices.value(0).route, c.route);
        EXPECT_EQ(notices.value(0).title, c.title);
        // Ends this round's timer, so the next case is measured with its own interval alone.
        watcher.stop();
    }
}

// On a desktop "inactive" means another program has the focus; the counter is still in sight.
TEST_F(QrOrderWatcherTest, PollingStopsWhileHiddenOrSuspendedButNotWhileMerelyInactive) {
    startAndWait();
    struct Case {
        AppLifecycleState state;
        bool polls;
    };
    for (const Case c : {Case{AppLifecycleState::inactive, true}, Case{AppLifecycleState::hidden, false},
                         Case{AppLifecycleState::paused, false}}) {
        SCOPED_TRACE(int(c.state));
        lifecycle.moveTo(c.state);
        // No poll runs now, so the only timer left is the next poll's.
        EXPECT_EQ(timers.pendingCount() > 0, c.polls);
        const int before = listRequests();
        // Coming back polls at once in all three cases, without the timers being moved, so the
        // cashier does not wait out an interval.
        lifecycle.moveTo(AppLifecycleState::resumed);
        ASSERT_TRUE(QTest::qWaitFor([&] { return listRequests() > before; }));
        finish(watcher.poll());
    }
}

TEST_F(QrOrderWatcherTest, WithoutASessionNothingIsAskedAndNothingChanges) {
    // Signed out before the start, so not even the first poll may reach the server or write a
    // baseline.
    token.reset();
    startAndWait();
    tick();
    EXPECT_EQ(listRequests(), 0);
    EXPECT_EQ(stored(QrOrderWatcher::kSeenKey), "(none)");
}

// The poll running when the write lands may have read the list before it: the write waits for
// one that began after it.
TEST_F(QrOrderWatcherTest, AWriteTheServerTookReturnsOnceAListHoldingItArrived) {
    serverOrders = Json::array({order(3)});
    startAndWait();
    // The poll's GET is answered with status "new" and then held back, which makes it a list older
    // than the write.
    holdList = true;
    QCoro::Task<> running = watcher.poll();
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldCount() == 1; }));
    // Later GETs are answered straight away; only the one already parked stays held.
    holdList = false;
    test::StartedTask<bool> write(watcher.setStatus(3, "accepted"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.lastRequestTo("/api/menu_orders")->method == "POST"; }));
    // Releases the stale list after the POST has arrived. If the write settled for it, the status
    // below would still be "new".
    server.releaseHeld();
    EXPECT_TRUE(write.result());
    EXPECT_EQ(watcher.orders().value(0).status, "accepted");

    // A refused write returns false and asks for no list, since there is no change to wait for.
    writeOk = false;
    const int before = listRequests();
    EXPECT_FALSE(finish(watcher.setStatus(3, "done")));
    EXPECT_EQ(listRequests(), before);
}

// A poll that waited for the speech would keep the kitchen's bump waiting behind every order
// being read out; the poll hands the speech over and goes on.
TEST_F(QrOrderWatcherTest, AKitchenBumpIsAnsweredWhileAnOrderIsStillBeingSpoken) {
    startAndWait();
    serverOrders = Json::array({order(6)});
    // Returns although the player never finishes by itself, which already shows that the poll does
    // not wait for the speech.
    tick();
    ASSERT_TRUE(QTest::qWaitFor([this] { return player.played.size() == 1; }));
    EXPECT_TRUE(announcer.playing());
    EXPECT_TRUE(finish(watcher.setStatus(6, "accepted")));
    EXPECT_EQ(watcher.orders().value(0).status, "accepted");
    // Still playing after the write was answered, so the bump did not cut the announcement short
    // either.
    EXPECT_TRUE(announcer.playing());
    player.finish();
}

}  // namespace
}  // namespace morvane
