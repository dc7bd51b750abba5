// A table's KOT history against the real floor: the titles and order of its tickets, the tally
// card, which tickets offer a reprint and a cancel, the cancel under the manager's approval and a
// redraw only for this session's changes; drawn under kot_history_screens/.
#include "features/restaurant/presentation/kot_history/kot_history_page.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "features/restaurant/data/restaurant_audit_log.h"
#include "features/restaurant/data/restaurant_store.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "features/restaurant/presentation/kot_history/kot_history_cards.h"
#include "features/restaurant/presentation/kot_history/kot_history_texts.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/screen_png.h"
#include "tests/support/synced_stowbox.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// The name doubles as line id and product id, so a ticket line "Dal" carries the same productId as
// the "Dal" order line that the screen tests put in the session.
KotTicketLine kotLine(const char* name, double qty, KotPrepStatus status = KotPrepStatus::pending) {
    return {.lineId = name, .productId = name, .name = name, .quantity = qty, .prepStatus = status};
}

// The creation time is the same for all tickets made here, so no test can get its ticket order
// from the times, and a subtitle starts with "07/03 08:05 PM".
KotTicket kot(const char* id, int number, QList<KotTicketLine> lines, KotPrintStatus status = KotPrintStatus::printed) {
    return {.id = id, .kotNumber = number, .createdAt = QDateTime(QDate(2026, 3, 7), QTime(20, 5)), .lines = std::move(lines),
            .printStatus = status};
}

TEST(KotHistoryTextsTest, SummariesOfTicketsAndTally) {
    // Quantities add up to 1 + 2 + 1 = 4 items, while the Ready and Pending parts count lines: Dal
    // is the one ready line, and Roti (preparing) and Rice (pending by default) make Pending 2,
    // although Roti alone is two units.
    KotTicket mixed = kot("k1", 7, {kotLine("Dal", 1, KotPrepStatus::ready), kotLine("Roti", 2, KotPrepStatus::preparing),
                                    kotLine("Rice", 1)});
    EXPECT_EQ(kotHistoryTitle(mixed), QStringLiteral("KOT #0007"));
    EXPECT_EQ(kotHistorySubtitle(mixed), QStringLiteral("07/03 08:05 PM · 4 items · printed · Ready 1 · Pending 2"));
    EXPECT_EQ(kotHistorySubtitle(kot("k2", 1, {kotLine("Tea", 1, KotPrepStatus::served)})),
              QStringLiteral("07/03 08:05 PM · 1 item · printed")) << "no Ready and no Pending part";

    // One row holds the ticket's own print status, the status of its printer job if it has one,
    // the status to be shown, and whether an open session offers the actions.
    struct Shown { KotPrintStatus own; std::optional<KotPrintStatus> job; KotPrintStatus shown; bool actions; };
    // The third row keeps the two rules apart: a cancelled ticket with a failed job is shown as
    // failed, yet offers nothing, because the offer reads the ticket's own status and not the
    // shown one.
    for (const Shown& c : {Shown{KotPrintStatus::printed, KotPrintStatus::failed, KotPrintStatus::failed, true},
                           Shown{KotPrintStatus::printed, KotPrintStatus::printed, KotPrintStatus::printed, true},
                           Shown{KotPrintStatus::cancelled, KotPrintStatus::failed, KotPrintStatus::failed, false},
                           Shown{KotPrintStatus::pending, std::nullopt, KotPrintStatus::pending, true}}) {
        KotTicket ticket = kot("k", 1, {}, c.own);
        // Without a job the list stays empty and the ticket's own status must come through, as in
        // the last row.
        if (c.job) ticket.printerJobs.append({.printerName = "Kitchen", .printStatus = *c.job});
        EXPECT_EQ(kotShownStatus(ticket), c.shown);
        EXPECT_EQ(kotOffersActions(TableSession{.status = TableSessionStatus::open}, ticket), c.actions);
        // A billed session refuses the actions in each row, whatever the ticket says.
        EXPECT_FALSE(kotOffersActions(TableSession{.status = TableSessionStatus::billed}, ticket));
    }

    struct Diff { double kot; double order; const char* text; };
    // The difference is order minus KOT, so 3 sent against 5 ordered gives "+2" and 5 against 3
    // gives "-2"; the last row checks that a fraction keeps its decimals.
    for (const Diff& c : {Diff{3, 5, "+2"}, Diff{5, 3, "-2"}, Diff{2, 2, "OK"}, Diff{0.5, 0.75, "+0.25"}})
        EXPECT_EQ(kotTallyDifference({.kotQty = c.kot, .compareQty = c.order}), QString::fromLatin1(c.text));
    // Line a is one short and line b one over, so the totals agree at 2 and 2. The heading must
    // still say two mismatches, since it counts differing lines and not the net difference.
    KotTallyResult tally{.lines = {{.name = "a", .kotQty = 1, .compareQty = 2}, {.name = "b", .kotQty = 1, .compareQty = 0}},
                         .label = "Order"};
    EXPECT_EQ(kotTallyHeading(tally), QStringLiteral("2 mismatches"));
    // With b gone, one line is left with 1 sent against 2 ordered, which checks both the singular
    // text and totals that differ.
    tally.lines.removeLast();
    EXPECT_EQ(kotTallyHeading(tally), QStringLiteral("1 mismatch"));
    EXPECT_EQ(kotTallyTotals(tally), QStringLiteral("1 KOT · 2 Order"));
}

// Runs the page on a real store and bloc over a test database. What the page would ask of its
// surroundings is answered by the fixture: going back counts in `pops`, and the manager's approval
// is noted in `pinAsked` and answered with `approve`. The pages are locals of the tests, so they
// are gone before the bloc they refer to.
class KotHistoryScreen : public ::testing::Test {
protected:
    // Qt needs an application object before a page can be made, and pages are made in open(),
    // after this has run.
    KotHistoryScreen() { test::needApplication(); }

    // Saves the sessions, loads the floor and waits until all of them are in the bloc's state. It
    // therefore suits sessions that stay on the floor; the test with a session that leaves it has
    // to load for itself.
    void seed(QList<TableSession> sessions) {
        store.saveSessions(sessions, false);
        bloc.add(LoadRestaurantFloor{});
        const qsizetype count = sessions.size();
        ASSERT_TRUE(QTest::qWaitFor([this, count] { return bloc.state().loaded && bloc.state().sessions.size() == count; }));
    }
    // The default day is a null date, which gives the page no day to search for a session that
    // isn't on the floor. The retry and refresh callbacks stay empty, so a test that needs them
    // must set them here. The page has no parent and belongs to the caller.
    std::unique_ptr<KotHistoryPage> open(const QString& sessionId, const QDate& day = {}) {
        auto page = std::make_unique<KotHistoryPage>(
            KotHistoryPage::Services{.floor = bloc,
                                     .navigation = {.canPop = [] { return true; }, .pop = [this] { ++pops; }},
                                     .retryPrint = {},
                                     .requireManagerPin = [this](QWidget*, QString action) -> QCoro::Task<bool> {
                                         // The action is noted before the answer, so a refused
                                         // request can be checked too. The task runs at once and
                                         // doesn't suspend, which lets a test read `pinAsked`
                                         // straight after the click.
                                         pinAsked.append(action);
                                         co_return approve;
                                     },
                                     .refresh = {}},
            sessionId, day);
        page->resize(1280, 800);
        page->show();
        return page;
    }
    // Collects the titles in the order of the object tree, so the order checks hold as long as the
    // page creates its cards in the order it shows them.
    static QStringList titles(QWidget& page) {
        QStringList shown;
        for (auto* label : page.findChildren<QLabel*>("kotHistoryTicketTitle")) shown.append(label->text());
        return shown;
    }

    // The order of these members matters: the store and the audit log use `db`, and the bloc uses
    // both, so they are built from the top down and destroyed in reverse.
    test::SyncedStowbox db;
    RestaurantStore store{db.restaurantBoxes(), db.meta, db.clock, {}};
    RestaurantAuditLog audit{db.settings, db.clock, [] { return QStringLiteral("ravi"); }};
    RestaurantBloc bloc{{.store = store, .audit = audit, .clock = db.clock}};
    QStringList pinAsked;
    // Read when the approval is asked for, so a test can change the answer between two clicks.
    bool approve = true;
    int pops = 0;
};

TEST_F(KotHistoryScreen, TicketsNewestFirstUnderTheTally) {
    TableSession session{.id = "s1", .tableId = "t5", .tableLabel = "5", .waiterName = "Ravi"};
    // Three units ordered and sent, against three tickets of one unit each below: 1 + 1 + 1 = 3,
    // which is why the tally heading reports a match.
    session.lines = {{.productId = "Dal", .name = "Dal", .quantity = 3, .kotSentQty = 3}};
    // Stored as 12, 3, 7, neither rising nor falling, so the expected 12, 7, 3 can't come from
    // showing the list as stored or reversed.
    session.kots = {kot("k12", 12, {kotLine("Dal", 1)}), kot("k3", 3, {kotLine("Dal", 1)}), kot("k7", 7, {kotLine("Dal", 1)})};
    // Index 2 is k7 in the stored order, but its card comes second on the page. The ticket's own
    // status stays printed, so the retry button must come from the failed printer job.
    session.kots[2].printerJobs = {{.printerName = "Tandoor", .printStatus = KotPrintStatus::failed, .printError = "Paper out"}};
    // The second session is there for the event further down that concerns another table.
    seed({session, TableSession{.id = "s2", .tableId = "t6", .tableLabel = "6"}});
    const test::AppThemeScope theme;  // drawn as the program draws it
    const auto page = open("s1");
    EXPECT_EQ(page->findChild<QLabel*>("kotHistoryTitle")->text(), QStringLiteral("KOT · Table 5"));
    EXPECT_EQ(page->findChild<QLabel*>("kotHistoryWaiter")->text(), QStringLiteral("Ravi · 3 tickets"));
    EXPECT_EQ(titles(*page), (QStringList{"KOT #0012", "KOT #0007", "KOT #0003"}));
    EXPECT_EQ(page->findChild<QLabel*>("kotTallyHeading")->text(), QStringLiteral("KOT matches order"));
    EXPECT_EQ(page->findChildren<QPushButton*>("kotHistoryRetry").size(), 1) << "only the ticket whose printer failed";

    auto cards = page->findChildren<KotHistoryTicketCard*>();
    ASSERT_EQ(cards.size(), 3);
    // cards[1] is KOT #0007, the ticket with the failed job; a click on its header opens the card.
    QTest::mouseClick(cards[1]->findChild<QWidget*>("kotHistoryTicketHeader"), Qt::LeftButton);
    EXPECT_TRUE(cards[1]->isExpanded());
    EXPECT_EQ(cards[1]->findChild<QLabel*>("kotHistoryPrinterJob")->text(), QStringLiteral("Tandoor: failed — Paper out"));
    test::saveScreenPng(*page, "kot_history_screens", "kot_history_1440");
    test::saveScreenPng(*page, "kot_history_screens", "kot_history_1280", QSize(1280, 800));

    // Another table's change leaves this page as it is drawn.
    QLabel* before = page->findChild<QLabel*>("kotHistoryTitle");
    bloc.add(CancelKotTicket{.sessionId = "s2", .kotId = "none"});
    QCoreApplication::processEvents();
    // Compared by address: a redraw that builds the header again would put a different label
    // object here, even with the same text.
    EXPECT_EQ(page->findChild<QLabel*>("kotHistoryTitle"), before);

    // The page doesn't close itself; it calls the pop callback it was given, which the fixture
    // counts.
    QTest::mouseClick(page->findChild<QToolButton*>("kotHistoryBack"), Qt::LeftButton);
    EXPECT_EQ(pops, 1);
}

// The same button is pressed twice, first with the manager refusing and then approving, so the two
// halves differ in nothing but the answer.
TEST_F(KotHistoryScreen, CancelAsksTheManagerThenTakesTheTicketOutOfTheTally) {
    TableSession session{.id = "s1", .tableId = "t5", .tableLabel = "5"};
    session.lines = {{.productId = "Dal", .name = "Dal", .quantity = 2, .kotSentQty = 2}};
    session.kots = {kot("k1", 1, {kotLine("Dal", 2)})};
    seed({session});
    const auto page = open("s1");

    approve = false;
    QTest::mouseClick(page->findChild<QPushButton*>("kotHistoryCancel"), Qt::LeftButton);
    // The action names the plain number, "KOT #1", unlike the padded "KOT #0001" of the ticket's
    // title.
    EXPECT_EQ(pinAsked, QStringList{"cancel KOT #1"});
    // Lets queued events run first, so that a cancel sent in spite of the refusal has a chance to
    // show before the state is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(bloc.state().sessionById(QString("s1"))->kots[0].printStatus, KotPrintStatus::printed) << "refused: nothing";

    approve = true;
    QTest::mouseClick(page->findChild<QPushButton*>("kotHistoryCancel"), Qt::LeftButton);
    // The cancel goes through the bloc, so its effect is awaited in the state and not expected
    // right after the click.
    ASSERT_TRUE(QTest::qWaitFor([this] {
        return bloc.state().sessionById(QString("s1"))->kots[0].printStatus == KotPrintStatus::cancelled;
    }));
    // There is no second wait here: the page has to be redrawn by the time the bloc's state shows
    // the cancelled ticket.
    EXPECT_FALSE(page->findChild<QPushButton*>("kotHistoryCancel")) << "a cancelled ticket offers nothing";
    // The ticket has no printer jobs, so the subtitle shows its own status, now cancelled.
    EXPECT_EQ(page->findChild<QLabel*>("kotHistoryTicketSubtitle")->text().contains("cancelled"), true);
}

// Covers what the page shows when there is little or nothing to show: a session without lines or
// tickets, one with an order that the kitchen hasn't been sent, and ids that belong to no session.
TEST_F(KotHistoryScreen, EmptyOrUnknownSessions) {
    TableSession bare{.id = "s1", .tableId = "t5", .tableLabel = "5"};
    TableSession ordered{.id = "s2", .tableId = "t6", .tableLabel = "6"};
    // Two units ordered and no ticket. The heading expected below is one mismatch and not two,
    // because lines are counted and not units.
    ordered.lines = {{.productId = "Tea", .name = "Tea", .quantity = 2}};
    seed({bare, ordered});
    auto page = open("s1");
    // Nothing ordered and nothing sent counts as a match, with both totals at 0.
    EXPECT_EQ(page->findChild<QLabel*>("kotTallyHeading")->text(), QStringLiteral("KOT matches order"));
    EXPECT_EQ(page->findChild<QLabel*>("kotTallyTotals")->text(), QStringLiteral("0 KOT · 0 Order"));
    EXPECT_TRUE(page->findChild<QLabel*>("kotHistoryNone"));
    // The new page is made before the old one is destroyed by the assignment, so two pages listen
    // to the bloc for a moment.
    page = open("s2");
    EXPECT_EQ(page->findChild<QLabel*>("kotTallyHeading")->text(), QStringLiteral("1 mismatch"));
    // An unknown id and a null one must end alike: the general title and the notice that the
    // session is missing.
    for (const QString& id : {QString("gone"), QString()}) {
        page = open(id);
        EXPECT_EQ(page->findChild<QLabel*>("kotHistoryTitle")->text(), QStringLiteral("KOT History"));
        EXPECT_TRUE(page->findChild<QLabel*>("kotHistoryMissing"));
    }
}

// A bill of three weeks ago: its session left the floor for the day it ended on, and the bill's
// tally still opens its tickets.
TEST_F(KotHistoryScreen, ASessionThatLeftTheFloorOpensFromItsBillsDay) {
    // Counted back from the test database's clock and not from the machine's, so the bill is 21
    // days old for the store whenever the test runs.
    const QDateTime billed = QDateTime::fromMSecsSinceEpoch(db.clock.nowMs()).addDays(-21);
    TableSession session{.id = "old", .tableId = "t5", .tableLabel = "5", .openedAt = billed.addSecs(-3600),
                         .updatedAt = billed, .closedAt = billed, .status = TableSessionStatus::billed};
    session.lines = {{.productId = "Dal", .name = "Dal", .quantity = 1, .kotSentQty = 1}};
    session.kots = {kot("k1", 1, {kotLine("Dal", 1)})};
    // A copy for the same table that differs in its id and is closed a day later, which makes
    // "old" the table's earlier bill.
    TableSession later = session;
    later.id = "later";
    // emplace returns the value it has just stored, so this one statement gives closedAt and
    // updatedAt the same time.
    later.updatedAt = later.closedAt.emplace(billed.addDays(1));  // t5's last bill stays on the floor
    store.saveSessions({session, later}, false);
    db.meta.setLastPushMs(db.clock.nowMs());
    bloc.add(LoadRestaurantFloor{});
    // Waits for the load alone: two sessions were saved but one of them must be absent, so seed()
    // with its check of the count would time out.
    ASSERT_TRUE(QTest::qWaitFor([this] { return bloc.state().loaded; }));
    // The rest of the test means something only if "old" is off the floor; otherwise the page
    // could find it there without using the day.
    ASSERT_EQ(bloc.state().sessionById(QStringLiteral("old")), nullptr) << "it never left the floor";

    const auto page = open("old", billed.date());
    EXPECT_FALSE(page->findChild<QLabel*>("kotHistoryMissing"));
    EXPECT_EQ(titles(*page), (QStringList{"KOT #0001"}));
    // The same id without a day is reported missing, which shows that the day is what opened the
    // page above.
    EXPECT_TRUE(open("old")->findChild<QLabel*>("kotHistoryMissing")) << "no day to look in";
}

}  // namespace
}  // namespace morvane
