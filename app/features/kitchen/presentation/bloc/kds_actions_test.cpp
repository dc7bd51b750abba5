// The kitchen's bumps, line advances and recalls, by source and column, against a scripted floor
// owner (applies, refuses, answers past the 3 s wait) and a scripted QR server (takes, refuses,
// cannot be reached).
#include "features/kitchen/presentation/bloc/kds_actions.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/utils/one_shot.h"
#include "core/sync/setting_reads.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using P = KotPrepStatus;

// The floor's records of one session with one kitchen ticket, answering each line change as told.
class ScriptedFloor final : public RestaurantOwner {
public:
    // The late mode holds the request until answerLate and then applies the change; refuses
    // answers at once with the records untouched.
    enum class Mode { applies, refuses, late };

    // The ticket id "k:1" holds a colon on purpose: recall has to get it back whole out of
    // "kot:s1:k:1".
    ScriptedFloor() {
        KotTicket kot{.id = "k:1", .kotNumber = 1};
        for (const char* id : {"a", "b", "c"}) kot.lines.append({.lineId = id, .name = id, .quantity = 1});
        TableSession session{.id = "s1", .tableId = "t1"};
        session.kots.append(kot);
        m_state.sessions.append(session);
    }
    // Resumes requests still waiting while m_state is alive, since they write to it when they go
    // on.
    ~ScriptedFloor() override { answerLate(); }

    const RestaurantState& state() const override { return m_state; }
    // Records the event without applying it. std::get throws on another kind of event, so a test
    // that causes one fails.
    void add(RestaurantEvent event) override { sent.append(std::get<UpdateKotLinePrepStatus>(event)); }
    QCoro::Task<RestaurantState> request(RestaurantEvent event) override {
        const auto change = std::get<UpdateKotLinePrepStatus>(event);
        // Noted before the mode is looked at, so that refused and late changes show up in sent
        // too.
        sent.append(change);
        if (mode == Mode::late) {
            auto shot = std::make_shared<OneShot<bool>>();
            m_late.append(shot);
            // The shot is shared between this coroutine and m_late, so it lives on after
            // answerLate has emptied the list.
            co_await OneShot<bool>::wait(shot);
        }
        if (mode != Mode::refuses) apply(change);
        RestaurantState answer = m_state;  // the task moves from what it returns
        co_return answer;
    }
    void answerLate() {
        // The list is emptied before the shots are settled: settling resumes the waiting
        // coroutines, and the loop must not run over a list they could reach. A second call finds
        // nothing to settle.
        for (const auto& shot : std::exchange(m_late, {})) shot->settle(true);
    }
    // Changes the records directly, past sent, to prepare a starting state.
    void set(const char* lineId, P status) { apply({.sessionId = "s1", .kotId = "k:1", .status = status, .lineId = QString(lineId), .actor = {}}); }

    Mode mode = Mode::applies;
    QList<UpdateKotLinePrepStatus> sent;

private:
    // Looks at the line id alone, as there is one session with one ticket; the session and ticket
    // ids of the change are not checked.
    void apply(const UpdateKotLinePrepStatus& change) {
        for (KotTicketLine& line : m_state.sessions[0].kots[0].lines)
            if (line.lineId == change.lineId) line.prepStatus = change.status;
    }
    RestaurantState m_state;
    QList<std::shared_ptr<OneShot<bool>>> m_late;
};

// The actions hold references to the fakes, so they are declared last: built after them and
// destroyed before them.
class KdsActionsTest : public ::testing::Test {
protected:
    // Statuses are matched by position to lines a, b and c, so three is the limit. They are what
    // the kitchen display shows and are independent of the floor's records, which a test sets
    // through floor.set.
    static KdsTicket kotTicket(KdsColumn column, QList<const char*> statuses) {
        KdsTicket ticket{.id = "kot:s1:k:1", .source = KdsSource::kot, .column = column, .sessionId = "s1", .kotId = "k:1"};
        const char* ids[] = {"a", "b", "c"};
        for (int i = 0; i < statuses.size(); ++i) ticket.lines.append(KdsLine{.id = ids[i], .status = statuses[i]});
        return ticket;
    }
    static KdsTicket qrTicket(KdsColumn column) { return {.id = "qr:42", .source = KdsSource::qr, .column = column, .qrId = 42}; }
    static KdsTicket billTicket(KdsColumn column) {
        return {.id = "bill:b1", .source = KdsSource::counter, .column = column, .billId = "b1"};
    }
    // For tasks that finish without time passing. A bump against a late floor needs its own
    // StartedTask, so that the timers can be advanced before the result is read.
    bool run(QCoro::Task<bool> task) { return test::StartedTask<bool>(std::move(task)).result(); }
    QList<std::pair<QString, P>> sentChanges() const {
        QList<std::pair<QString, P>> changes;
        for (const UpdateKotLinePrepStatus& e : floor.sent) changes.append({e.lineId.value_or(QString()), e.status});
        return changes;
    }

    test::TempStowbox stowbox;
    test::FakeClock clock;
    KdsStatusStore statuses{stowbox.box("settings"), clock};
    test::FakeTimerSource timers;
    ScriptedFloor floor;
    QList<std::pair<std::int64_t, QString>> serverCalls;
    // When unreachable, the scripted server throws inside its coroutine, so the exception reaches
    // the actions at their await.
    enum class Server { takes, refuses, unreachable } server = Server::takes;
    QString actor;
    KdsActions actions{{.floor = floor,
                        .statuses = statuses,
                        .timers = timers,
                        .setQrStatus = [this](std::int64_t id, QString status) -> QCoro::Task<bool> {
                            // Logged before the outcome is decided, so a refused or failed call is
                            // counted as well.
                            serverCalls.append({id, status});
                            if (server == Server::unreachable) throw std::runtime_error("no network");
                            co_return server == Server::takes;
                        },
                        .actor = [this] { return actor; }}};
};

// The expected moves follow from the statuses on the ticket. The floor's records carry over from
// case to case and matter just for the confirmation, which passes because this floor applies what
// it is sent.
TEST_F(KdsActionsTest, AKitchenTicketBumpMovesTheLinesThatMayMove) {
    using C = KdsColumn;
    struct Case {
        C column;
        QList<const char*> statuses;
        QList<std::pair<QString, P>> changes;
    };
    // Covers a ticket with nothing to move, lines further on that stay (the served b of a fresh
    // ticket), a pending line pulled past preparing to ready, a preparing line left behind at
    // pick-up, and the way back from served to ready.
    const Case cases[] = {
        {C::fresh, {"preparing", "ready"}, {}},
        {C::fresh, {"pending", "served", "pending"}, {{"a", P::preparing}, {"c", P::preparing}}},
        {C::preparing, {"pending", "preparing", "served"}, {{"a", P::ready}, {"b", P::ready}}},
        {C::ready, {"ready", "preparing", "ready"}, {{"a", P::served}, {"c", P::served}}},
        {C::served, {"served", "served"}, {{"a", P::ready}, {"b", P::ready}}},
    };
    for (const Case& c : cases) {
        floor.sent.clear();
        // The answer is true exactly when the case expects changes: an empty change list is
        // refused before anything is sent.
        EXPECT_EQ(run(actions.bump(kotTicket(c.column, c.statuses))), !c.changes.isEmpty()) << int(c.column);
        EXPECT_EQ(sentChanges(), c.changes) << int(c.column);
    }
    floor.sent.clear();
    const auto line = [](const char* status) { return KdsLine{.id = "b", .status = status}; };
    // Served wraps round to pending, and the unknown "odd" falls to pending too.
    const std::pair<const char*, P> advances[] = {{"pending", P::preparing}, {"preparing", P::ready}, {"ready", P::served},
                                                  {"served", P::pending}, {"odd", P::pending}};
    for (const auto& [from, to] : advances) {
        floor.sent.clear();
        // The pending line a beside b must stay out of the sent changes, although a bump of this
        // fresh ticket would move it.
        EXPECT_TRUE(run(actions.advanceLine(kotTicket(KdsColumn::fresh, {"pending", from}), line(from))));
        EXPECT_EQ(sentChanges(), (QList<std::pair<QString, P>>{{"b", to}})) << from;
    }
    EXPECT_EQ(floor.sent.back().actor, "Kitchen") << "nobody signed in";
    // The spaces check that the label is trimmed before it is used.
    actor = "  ravi ";
    EXPECT_TRUE(run(actions.advanceLine(kotTicket(KdsColumn::fresh, {"pending"}), {.id = "a", .status = "pending"})));
    EXPECT_EQ(floor.sent.back().actor, "ravi");
    // Its pending line would move, so the refusal comes from the missing kitchen ticket id and not
    // from an empty change list.
    KdsTicket orphan = kotTicket(KdsColumn::fresh, {"pending"});
    orphan.kotId.clear();
    floor.sent.clear();
    EXPECT_FALSE(run(actions.bump(orphan)));
    EXPECT_TRUE(floor.sent.isEmpty());
}

// One undo is followed through the whole test: the first bump stores it, a refused and a late bump
// must not replace it, and the recall at the end uses it up.
TEST_F(KdsActionsTest, AKitchenChangeCountsOnlyWhenTheRecordsShowItAndIsRecalledOnce) {
    EXPECT_FALSE(run(actions.recall())) << "nothing remembered";
    floor.set("a", P::preparing);
    // Both lines go to ready, a from preparing and b from pending, and those two earlier statuses
    // are what the undo keeps.
    ASSERT_TRUE(run(actions.bump(kotTicket(KdsColumn::preparing, {"preparing", "pending"}))));
    EXPECT_TRUE(actions.canRecall.value());

    // Refused by the records (a closed session, a cancelled ticket): no answer of success and the
    // earlier change stays the one to recall.
    floor.mode = ScriptedFloor::Mode::refuses;
    // The records still show ready where served was asked for, so the bump is not confirmed.
    EXPECT_FALSE(run(actions.bump(kotTicket(KdsColumn::ready, {"ready", "ready"}))));
    EXPECT_TRUE(actions.canRecall.value());
    // Answered only after the 3 s wait: not confirmed either.
    floor.mode = ScriptedFloor::Mode::late;
    // The bump is suspended here with both requests waiting. Advancing the timers by the full
    // 3,000 ms lets the deadline win before the floor answers.
    test::StartedTask<bool> late(actions.bump(kotTicket(KdsColumn::ready, {"ready", "ready"})));
    timers.advance(KdsActions::kConfirmMs);
    EXPECT_FALSE(late.result());
    floor.answerLate();
    // The late answer still applies its changes, so line a ends up served although the bump
    // answered false.
    EXPECT_EQ(floor.state().sessions[0].kots[0].lines[0].prepStatus, P::served) << "the events stay sent";

    floor.mode = ScriptedFloor::Mode::applies;
    floor.sent.clear();
    EXPECT_TRUE(run(actions.recall()));
    EXPECT_FALSE(actions.canRecall.value());
    QList<std::pair<QString, P>> back = sentChanges();
    // The undo keeps its lines in a QHash, whose order is not fixed, so the changes are sorted
    // before comparing.
    std::sort(back.begin(), back.end());
    EXPECT_EQ(back, (QList<std::pair<QString, P>>{{"a", P::preparing}, {"b", P::pending}})) << "the statuses the ticket showed";
    EXPECT_FALSE(run(actions.recall())) << "an undo is used once";
}

// Goes through advanceLine with a line the ticket does not hold: a counter ticket moves whole, so
// the line must make no difference.
TEST_F(KdsActionsTest, CounterTicketsMoveInTheKitchensOwnStatuses) {
    struct Case {
        KdsColumn column;
        const char* before;  // the stored status, empty for none
        const char* after;
    };
    // From "preparing", for example, the bump stores "ready" and the recall brings "preparing"
    // back. The first row starts with no stored status at all.
    const Case cases[] = {{KdsColumn::fresh, "", "preparing"}, {KdsColumn::preparing, "preparing", "ready"},
                          {KdsColumn::ready, "ready", "done"}, {KdsColumn::served, "served", "ready"}};
    for (const Case& c : cases) {
        if (*c.before) statuses.set("bill:b1", c.before);
        else statuses.remove("bill:b1");
        ASSERT_TRUE(run(actions.advanceLine(billTicket(c.column), {.id = "p1"}))) << c.after;
        EXPECT_EQ(statuses.statusOf("bill:b1"), c.after);
        ASSERT_TRUE(run(actions.recall()));
        EXPECT_EQ(statuses.statusOf("bill:b1"), c.before) << "recall puts back what was stored";
        // statusOf alone cannot tell a missing key from an empty text, so the key itself is looked
        // for.
        EXPECT_EQ(statuses.all().contains("bill:b1"), *c.before != '\0') << "no status: the key goes";
    }
    EXPECT_TRUE(serverCalls.isEmpty());
}

TEST_F(KdsActionsTest, QrOrdersAreAcceptedOnTheServerAndPickedUpOnlyHere) {
    struct Case {
        KdsColumn column;
        Server server;
        bool answer;
        const char* local;                          // after the bump
        QList<std::pair<std::int64_t, QString>> calls;  // to the server
    };
    // The server is set to refuse in the preparing and ready rows to show that those moves do not
    // depend on it. A served QR order has no further move and answers false.
    const Case cases[] = {
        {KdsColumn::fresh, Server::takes, true, "preparing", {{42, "accepted"}}},
        {KdsColumn::fresh, Server::refuses, false, "", {{42, "accepted"}}},
        {KdsColumn::fresh, Server::unreachable, false, "", {{42, "accepted"}}},
        {KdsColumn::preparing, Server::refuses, true, "ready", {}},
        {KdsColumn::ready, Server::refuses, true, "done", {}},
        {KdsColumn::served, Server::takes, false, "", {}},
    };
    for (const Case& c : cases) {
        // Each case starts without a local status, so an empty one afterwards means that nothing
        // was written.
        statuses.remove("qr:42");
        serverCalls.clear();
        server = c.server;
        EXPECT_EQ(run(actions.bump(qrTicket(c.column))), c.answer) << int(c.column) << " " << int(c.server);
        EXPECT_EQ(statuses.statusOf("qr:42"), c.local) << int(c.column);
        EXPECT_EQ(serverCalls, c.calls) << int(c.column);
    }

    // Recall of an accept puts the server back to "new" and drops the local status.
    server = Server::takes;
    // The last case left no local status behind, so the undo of this accept holds an empty
    // previous status and its recall removes the key.
    ASSERT_TRUE(run(actions.bump(qrTicket(KdsColumn::fresh))));
    serverCalls.clear();
    ASSERT_TRUE(run(actions.recall()));
    EXPECT_EQ(serverCalls, (QList<std::pair<std::int64_t, QString>>{{42, "new"}}));
    EXPECT_FALSE(statuses.all().contains("qr:42"));
    // A pick-up is recalled here alone.
    statuses.set("qr:42", "ready");
    // This undo carries no order id for the server, so its recall restores the stored "ready"
    // without a call.
    ASSERT_TRUE(run(actions.bump(qrTicket(KdsColumn::ready))));
    serverCalls.clear();
    ASSERT_TRUE(run(actions.recall()));
    EXPECT_TRUE(serverCalls.isEmpty());
    EXPECT_EQ(statuses.statusOf("qr:42"), "ready");
    // When the server cannot be put back, the local status stays and the undo is gone.
    statuses.remove("qr:42");
    ASSERT_TRUE(run(actions.bump(qrTicket(KdsColumn::fresh))));
    server = Server::refuses;
    // The undo is taken out before the server is asked, so its refusal costs the undo while the
    // local status stays at "preparing".
    EXPECT_FALSE(run(actions.recall()));
    EXPECT_EQ(statuses.statusOf("qr:42"), "preparing");
    EXPECT_FALSE(actions.canRecall.value());
}

}  // namespace
}  // namespace morvane
