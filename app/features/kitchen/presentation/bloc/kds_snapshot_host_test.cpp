// The snapshot host over a scripted floor, bills and QR orders: what it publishes, which new
// tickets it speaks (once, and again after a recall), how the display window's bumps reach the
// kitchen actions, and the display mode it keeps for the next start.
#include "features/kitchen/presentation/bloc/kds_snapshot_host.h"

#include <gtest/gtest.h>

#include "core/sync/setting_reads.h"
#include "features/kitchen/data/kds_display.h"
#include "features/kitchen/data/kds_server.h"
#include "features/kitchen/data/kds_status_store.h"
#include "features/kitchen/domain/kds_hub.h"
#include "features/kitchen/presentation/bloc/kds_actions.h"
#include "features/restaurant/presentation/bloc/restaurant_owner.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/fixed_time_zone.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

// The floor's records, changed by the kitchen's line updates as they come.
class RecordedFloor final : public RestaurantOwner {
public:
    // Hands out the live records, so a change made through add() or request() shows at the next
    // read without a new floor.
    const RestaurantState& state() const override { return records; }
    void add(RestaurantEvent event) override { apply(std::get<UpdateKotLinePrepStatus>(event)); }
    // Applies the change before it copies the records, so the answer already carries the new
    // status. std::get throws std::bad_variant_access for another kind of event, which would fail
    // the test instead of passing unseen.
    QCoro::Task<RestaurantState> request(RestaurantEvent event) override {
        apply(std::get<UpdateKotLinePrepStatus>(event));
        RestaurantState answer = records;
        co_return answer;
    }
    RestaurantState records;

private:
    // A line changes when session, ticket and line ids all match. The tables here share "k1" and
    // "l1", so the session id alone tells them apart, and an unknown id changes nothing.
    void apply(const UpdateKotLinePrepStatus& change) {
        for (TableSession& session : records.sessions)
            for (KotTicket& kot : session.kots)
                for (KotTicketLine& line : kot.lines)
                    if (session.id == change.sessionId && kot.id == change.kotId && line.lineId == change.lineId)
                        line.prepStatus = change.status;
    }
};

// Wires real kitchen parts to a fake clock, fake timers and an in-memory floor. Tests fill the
// floor, bills or settings first, call start(), then change those fields and publish again.
class KdsSnapshotHostTest : public ::testing::Test {
protected:
    KdsSnapshotHostTest() { server.ensure(); }

    // One printed ticket, a minute old, with a single line for two of the dish. Its id on the
    // board joins session and ticket: table "s1" becomes "kot:s1:k1".
    static TableSession table(const char* id, const char* label, const char* dish) {
        KotTicket kot{.id = "k1", .kotNumber = 1, .createdAt = QDateTime::fromMSecsSinceEpoch(kNow - 60'000),
                      .lines = {{.lineId = "l1", .name = dish, .quantity = 2}}, .printStatus = KotPrintStatus::printed};
        return {.id = id, .tableId = id, .tableLabel = label, .updatedAt = QDateTime::fromMSecsSinceEpoch(kNow), .kots = {kot}};
    }
    static Bill tokenBill() {
        return {.id = "b1", .createdAt = QDateTime::fromMSecsSinceEpoch(kNow - 60'000),
                .items = {{.productId = "p1", .name = "Filter Coffee", .quantity = 1}}, .tokenNo = "4"};
    }
    // Kept out of the constructor so that a test can prepare the floor and the stored mode before
    // the host reads them. The sources read the fixture's fields at each call, so a later change
    // needs just another publish(). The floor's lambda spells out its reference return type:
    // without it the lambda would return a copy, and the reference passed on would dangle.
    void start() {
        host = std::make_unique<KdsSnapshotHost>(
            KdsSnapshotHost::Sources{.bills = [this] { return bills; },
                                     .qrOrders = [this] { return qrOrders; },
                                     .floor = [this]() -> const RestaurantState& { return floor.records; },
                                     .shopName = [] { return QStringLiteral(" Annapurna "); },
                                     .listen = {}},
            KdsSnapshotHost::Services{.hub = hub,
                                      .server = server,
                                      .display = display,
                                      .actions = actions,
                                      .statuses = statuses,
                                      .clock = clock,
                                      .announce = [this](QString phrase, bool) { spoken.append(phrase); },
                                      .announceOn = [this] { return announceOn; },
                                      .hindi = [] { return false; },
                                      .settings = settings,
                                      .clothing = [this] { return clothing; }});
        host->start();
    }
    // A ticket that is not on the board comes back as a default one with an empty id, which is how
    // the tests check that it has gone.
    KdsTicket onBoard(const QString& id) const {
        for (const KdsTicket& ticket : hub.tickets())
            if (ticket.id == id) return ticket;
        return {};
    }
    // Posts the ticket as the board holds it at this moment, so repeated calls carry the column
    // reached by the bump before.
    bool bumpOnce(const QString& id) { return test::StartedTask<bool>(server.onBump(onBoard(id).toJson())).result(); }
    QString storedMode() const { return settingText(settings.get(stowbox::Key(std::string(KdsSnapshotHost::kModeKey)))); }

    static constexpr std::int64_t kNow = 1'797'508'800'000;  // 17 Dec 2026, 12:00 in Kolkata
    test::FixedTimeZone zone;
    test::TempStowbox stowbox;
    stowbox::Box<stowbox::Value> settings = stowbox.box("settings");
    test::FakeClock clock{kNow};
    test::FakeTimerSource timers;
    KdsStatusStore statuses{settings, clock};
    // Members are built in this order and destroyed in reverse. The floor, statuses and timers
    // must stand above the actions, which are given references to them.
    RecordedFloor floor;
    KdsActions actions{{.floor = floor,
                        .statuses = statuses,
                        .timers = timers,
                        .setQrStatus = [](std::int64_t, QString) -> QCoro::Task<bool> { co_return true; },
                        .actor = [] { return QStringLiteral("Chef"); }}};
    KdsHub hub;
    KdsServer server{hub};
    // Asks for the port when it is needed, not while the fixture is being built.
    KdsDisplay display{nullptr, [this] { return server.port(); }};
    QList<Bill> bills;
    QList<QrOrder> qrOrders;
    bool announceOn = true;
    bool clothing = false;
    QStringList spoken;
    // Declared last so that it is destroyed first, while the hub, server, display and settings it
    // was given still exist.
    std::unique_ptr<KdsSnapshotHost> host;
};

TEST_F(KdsSnapshotHostTest, SpeaksEachNewKitchenTicketOnceAgainAfterARecallAndNeverAQrOrder) {
    floor.records.sessions = {table("s1", "T1", "Dosa"), table("s2", "T2", "Idli")};
    start();
    EXPECT_EQ(hub.tickets().size(), 2);  // published, but the floor is not loaded yet
    floor.records.loaded = true;
    // The first publish of a loaded floor sets the baseline: T1 and T2 count as known from here
    // on.
    host->publish();
    EXPECT_TRUE(spoken.isEmpty()) << "tickets already there at start are not spoken";

    // One new table ticket and one QR order arrive together. The second publish must add no
    // phrase, and the single phrase must be the table's.
    floor.records.sessions.append(table("s3", "T3", "Vada"));
    qrOrders = {QrOrder{.id = 42, .orderNo = "QR-42", .tableLabel = "T9", .items = {{.name = "Lassi", .qty = 1}},
                        .createdAt = "2026-12-17T11:59:00"}};
    host->publish();
    host->publish();
    ASSERT_EQ(spoken.size(), 1);
    EXPECT_TRUE(spoken[0].contains("Vada")) << spoken[0].toStdString();
    // The 3 can come from the label "T3": the ticket number is 1 and the quantity is 2.
    EXPECT_TRUE(spoken[0].contains("3")) << spoken[0].toStdString();
    // Three tables and the QR order: the order is shown on the board although it is not spoken.
    EXPECT_EQ(hub.tickets().size(), 4);

    bills = {tokenBill()};
    host->publish();
    ASSERT_EQ(spoken.size(), 2);
    EXPECT_TRUE(spoken[1].contains("Filter Coffee"));

    // To served and off the columns; the recall brings it back, as a new ticket to speak.
    for (int step = 0; step < 3; ++step) ASSERT_TRUE(bumpOnce("bill:b1")) << step;
    EXPECT_EQ(onBoard("bill:b1").id, "");  // done: off the board
    EXPECT_TRUE(test::StartedTask<bool>(server.onRecall()).result());
    // The recall undoes one step, from served to ready, and does not send the ticket back to the
    // first column. No publish() is called here: the recall itself refreshes the board and speaks
    // the third phrase.
    EXPECT_EQ(onBoard("bill:b1").column, KdsColumn::ready);
    EXPECT_EQ(spoken.size(), 3);

    // Quiet while switched off, and what came meanwhile is not spoken once it is on again.
    announceOn = false;
    // Published while the call is off, so T4 becomes known in silence and the next publish has
    // nothing new to say.
    floor.records.sessions.append(table("s4", "T4", "Poori"));
    host->publish();
    announceOn = true;
    host->publish();
    EXPECT_EQ(spoken.size(), 3);
    // The shop name loses the spaces around it, and with no stored mode the board is published as
    // "customer".
    EXPECT_NE(hub.json().indexOf(R"("shop":"Annapurna","mode":"customer")"), -1);
}

TEST_F(KdsSnapshotHostTest, BumpsOfTheDisplayReachTheKitchenUntilTheHostStops) {
    floor.records = {.sessions = {table("s1", "T1", "Dosa")}, .loaded = true};
    start();
    nlohmann::ordered_json posted = onBoard("kot:s1:k1").toJson();
    // A line id that the ticket does not have is refused with false, and the same post with "l1"
    // then moves that line one step, to preparing.
    posted["bumpLine"] = "nope";
    EXPECT_FALSE(test::StartedTask<bool>(server.onBump(posted)).result());
    posted["bumpLine"] = "l1";
    EXPECT_TRUE(test::StartedTask<bool>(server.onBump(posted)).result());
    EXPECT_EQ(floor.records.sessions[0].kots[0].lines[0].prepStatus, KotPrepStatus::preparing);
    // Text where a number belongs makes the parsing throw, and the handler lets the exception
    // through to its caller.
    posted["createdAtMs"] = "soon";
    EXPECT_THROW(test::StartedTask<bool>(server.onBump(posted)).result(), std::exception);  // the server's to answer

    host->stop();
    // stop() empties both handlers, so the server no longer holds callbacks into the host.
    EXPECT_FALSE(server.onBump);
    EXPECT_FALSE(server.onRecall);
}

TEST_F(KdsSnapshotHostTest, KeepsTheModeOfAnAttachedDisplayForTheNextStart) {
    start();
    display.mode.setValue("kitchen");
    EXPECT_EQ(storedMode(), "");  // nothing attached: nothing kept
    EXPECT_NE(hub.json().indexOf(R"("mode":"kitchen")"), -1);
    display.attached.setValue(true);
    // Attaching is enough to store the current mode; the mode itself did not change at this point.
    EXPECT_EQ(storedMode(), "kitchen");
    display.attached.setValue(false);
    // Closing the display clears the stored mode, so the next start does not bring the window
    // back.
    EXPECT_EQ(storedMode(), "");

    struct Case {
        const char* stored;
        bool clothing;
        const char* modeAfterStart;
    };
    // A stored "kitchen" is taken up, except in a clothing shop, where it falls back to
    // "customer". An unknown mode such as "tv" falls back as well.
    for (const Case& c : {Case{"kitchen", false, "kitchen"}, Case{"kitchen", true, "customer"}, Case{"tv", false, "customer"}}) {
        SCOPED_TRACE(c.stored);
        host.reset();
        // The case before may have left "kitchen" here. Starting from "customer" proves that the
        // mode comes from the stored setting.
        display.mode.setValue("customer");
        settings.put(stowbox::Key(std::string(KdsSnapshotHost::kModeKey)), stowbox::Value(c.stored));
        clothing = c.clothing;
        start();
        EXPECT_EQ(display.mode.value(), c.modeAfterStart);
        EXPECT_NE(hub.json().indexOf(QStringLiteral(R"("mode":"%1")").arg(c.modeAfterStart)), -1);
        // No window could open here: the stored mode waits for the next start.
        EXPECT_EQ(storedMode(), c.stored);
    }
}

}  // namespace
}  // namespace morvane
