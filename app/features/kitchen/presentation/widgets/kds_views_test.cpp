// The kitchen columns and the customer order board as the kitchen and the guests see them: ages
// and lateness on a set clock, both layouts either side of 980 pixels, the cards a new snapshot
// keeps, the actions a press hands back, the board's lanes, sizes and first-ready highlight; drawn under kitchen_screens/.
#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include "features/kitchen/presentation/widgets/kds_customer_board.h"
#include "features/kitchen/presentation/widgets/kds_expo_view.h"
#include "features/kitchen/presentation/widgets/kds_style.h"
#include "features/kitchen/presentation/widgets/kds_ticket_card.h"
#include "features/kitchen/presentation/widgets/kds_token_lane.h"
#include "tests/support/screen_png.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// A fixed instant that ticket ages are counted back from, so the expected texts and lateness do
// not depend on when the test runs.
const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;

// Turns an age into a creation stamp: ago(60'000) is 1'699'999'940'000. A negative age gives a
// stamp later than kNow.
std::int64_t ago(std::int64_t ms) { return kNow.toMSecsSinceEpoch() - ms; }

// The id doubles as the hero text, so heroes read off the screen can be compared with ticket ids.
// The age counts from kNow, not from a fixture's movable clock.
KdsTicket ticket(const QString& id, KdsColumn column, std::int64_t ageMs = 0, QList<KdsLine> lines = {}) {
    KdsTicket made;
    made.id = id;
    made.column = column;
    made.hero = id;
    made.heroLabel = QStringLiteral("KOT");
    made.place = QStringLiteral("Table 5");
    made.createdAtMs = ago(ageMs);
    made.lines = std::move(lines);
    return made;
}

TEST(KdsStyleTest, AgeTextReadsTheWholeUnitsOfEachRange) {
    struct Case { std::int64_t ageMs; const char* text; };
    // Each pair sits on the edge of a range: 44,999 ms is still NEW and one millisecond more
    // counts seconds. Units are cut, not rounded, so 59 min 59 s reads 59m, and 125 minutes split
    // into 2 × 60 + 5.
    const Case cases[] = {
        {44 * kSecond + 999, "NEW"}, {45 * kSecond, "45s"},         {60 * kSecond, "1m"},
        {59 * kMinute + 59 * kSecond, "59m"}, {60 * kMinute, "1h 0m"}, {125 * kMinute, "2h 5m"},
        {-10 * kMinute, "NEW"},  // dated ahead of the clock
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KdsStyle::age(ago(c.ageMs), kNow), QString::fromLatin1(c.text));
    }
    // Minus 90 seconds is minus 1.5 minutes; rounding down would give -2 instead.
    EXPECT_EQ(KdsStyle::ageMinutes(ago(-90 * kSecond), kNow), -1) << "cut toward zero";
    EXPECT_EQ(KdsStyle::age(std::numeric_limits<std::int64_t>::max(), kNow), QStringLiteral("NEW"))
        << "a stamp no date can hold must not wrap round into an age";
    // For the lowest stamp only some text is required; its wording is left open.
    EXPECT_FALSE(KdsStyle::age(std::numeric_limits<std::int64_t>::min(), kNow).isEmpty());
}

TEST(KdsStyleTest, OnlyTicketsStillToBeMadeRunLate) {
    struct Case { KdsColumn column; std::int64_t ageMs; KdsLateness lateness; };
    // A limit counts from its exact minute: 11:59 is on time and 12:00 late, 19:59 late and 20:00
    // very late. The ready and served rows are old enough to be late by age alone, so they show
    // that the column decides first.
    const Case cases[] = {
        {KdsColumn::fresh, 11 * kMinute + 59 * kSecond, KdsLateness::onTime},
        {KdsColumn::fresh, 12 * kMinute, KdsLateness::late},
        {KdsColumn::preparing, 19 * kMinute + 59 * kSecond, KdsLateness::late},
        {KdsColumn::preparing, 20 * kMinute, KdsLateness::veryLate},
        {KdsColumn::ready, 20 * kMinute, KdsLateness::onTime},
        {KdsColumn::served, 90 * kMinute, KdsLateness::onTime},
        {KdsColumn::fresh, -30 * kMinute, KdsLateness::onTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ageMs);
        // The lateness is read from a card built on its own, so no view or layout takes part in
        // the result.
        const KdsTicketCard card(ticket("1", c.column, c.ageMs), kNow, {}, {});
        EXPECT_EQ(card.lateness(), c.lateness);
    }
    EXPECT_EQ(KdsStyle::borderColor(KdsColumn::ready, KdsLateness::onTime), KdsStyle::kGreen);
    EXPECT_EQ(KdsStyle::ageColor(KdsLateness::veryLate), KdsStyle::kLightRed);
}

// Shows a view whose actions are recorded in lists and whose clock is a plain member, so a test
// can press, move time and compare. Each test gets its own view and empty records.
class KdsExpoViewTest : public ::testing::Test {
protected:
    KdsExpoViewTest() {
        test::needApplication();
        view.show();
    }

    // The pending events are run after the resize, so the layout has settled at the new width
    // before a test looks at it.
    void sized(int width) {
        view.resize(width, 800);
        QCoreApplication::processEvents();
    }
    // The heroes of a column's cards, top to bottom.
    QStringList shown(KdsColumn column) const {
        QCoreApplication::processEvents();  // lays the cards out
        auto* box = view.findChild<QWidget*>(QStringLiteral("kdsColumn_%1").arg(kdsColumnName(column)));
        // A missing column and a hidden one give the same marker. It keeps them apart from a
        // visible column without cards, which gives an empty list.
        if (!box || !box->isVisible()) return {QStringLiteral("<no column>")};
        QList<QLabel*> heroes = box->findChildren<QLabel*>(QStringLiteral("kdsHero"));
        // findChildren follows the object tree, which need not match the screen after cards are
        // inserted, so the labels are sorted by their height within the column box.
        std::ranges::stable_sort(heroes, {}, [box](QLabel* hero) { return hero->mapTo(box, QPoint()).y(); });
        QStringList texts;
        for (QLabel* hero : heroes) texts.append(hero->text());
        return texts;
    }
    QPushButton* chip(KdsColumn column) const {
        return view.findChild<QPushButton*>(QStringLiteral("kdsChip_%1").arg(kdsColumnName(column)));
    }
    void press(QWidget* widget) {
        // The assertion leaves only this helper: with a null widget the failure is recorded and
        // the calling test goes on.
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
        QCoreApplication::processEvents();
    }

    // The records are declared before the view, so they exist before its callbacks can run and
    // outlive it when the fixture is destroyed.
    QStringList bumped;
    QStringList lines;
    // The view asks for the time through a lambda, so assigning this member moves its clock
    // without building a new view.
    QDateTime now = kNow;
    // A bump records the ticket id, a line press the ticket and line ids together, such as "21/a".
    KdsExpoView view{{.bump = [this](const KdsTicket& t) { bumped.append(t.id); },
                      .line = [this](const KdsTicket& t, const KdsLine& l) { lines.append(t.id + "/" + l.id); }},
                     [this] { return now; }};
    // The two fresh tickets have a preparing one between them, so the tests can tell that sorting
    // into columns keeps the given order.
    const QList<KdsTicket> tickets{
        ticket("11", KdsColumn::fresh), ticket("12", KdsColumn::preparing), ticket("13", KdsColumn::fresh),
        ticket("14", KdsColumn::served), ticket("15", KdsColumn::ready)};
};

TEST_F(KdsExpoViewTest, WideFromNineHundredEightyPixelsNarrowBelow) {
    view.setTickets(tickets, false);
    sized(980);
    EXPECT_FALSE(view.isNarrow());
    EXPECT_EQ(shown(KdsColumn::fresh), (QStringList{"11", "13"})) << "in the order given";
    EXPECT_EQ(shown(KdsColumn::preparing), QStringList{"12"});
    EXPECT_EQ(shown(KdsColumn::served), QStringList{"<no column>"}) << "served is off";
    test::saveShownScreenPng(view, QStringLiteral("kitchen_screens"), QStringLiteral("expo_view_980"));

    // One pixel less, with no new snapshot: the narrow layout has to fill itself from the tickets
    // the view already holds.
    sized(979);
    EXPECT_TRUE(view.isNarrow());
    // The chip shows the column's title, two spaces and its count, here tickets 11 and 13.
    EXPECT_EQ(chip(KdsColumn::fresh)->text(), QStringLiteral("NEW  2"));
    EXPECT_TRUE(chip(KdsColumn::fresh)->isChecked());
    EXPECT_FALSE(chip(KdsColumn::served)) << "a hidden column has no chip and no count";
    EXPECT_EQ(shown(KdsColumn::fresh), (QStringList{"11", "13"}));
    EXPECT_EQ(shown(KdsColumn::ready), QStringList{"<no column>"}) << "one column at a time";
    test::saveShownScreenPng(view, QStringLiteral("kitchen_screens"), QStringLiteral("expo_view_979"));
}

TEST_F(KdsExpoViewTest, ChosenServedColumnFallsBackToNewWhenServedIsHidden) {
    // The view is made narrow first because the column chips pressed below belong to that layout.
    sized(700);
    view.setTickets(tickets, true);
    press(chip(KdsColumn::served));
    EXPECT_EQ(view.chosenColumn(), KdsColumn::served);
    EXPECT_EQ(shown(KdsColumn::served), QStringList{"14"});
    view.setTickets(tickets, true);
    EXPECT_EQ(view.chosenColumn(), KdsColumn::served) << "a new snapshot keeps the choice";

    // Served is switched off while it is the chosen column. Without the fallback the narrow view
    // would stand on a column that has no chip to leave it by.
    view.setTickets(tickets, false);
    EXPECT_EQ(view.chosenColumn(), KdsColumn::fresh);
    EXPECT_EQ(shown(KdsColumn::fresh), (QStringList{"11", "13"}));
    EXPECT_TRUE(chip(KdsColumn::fresh)->isChecked());
}

TEST_F(KdsExpoViewTest, AChangedSnapshotKeepsTheCardsOfUnchangedTicketsOnlyAged) {
    sized(1280);
    // Ticket 11 starts ten seconds short of twelve minutes, so the later step of ten seconds takes
    // it exactly onto the late limit.
    QList<KdsTicket> before{ticket("11", KdsColumn::fresh, 11 * kMinute + 50 * kSecond), ticket("12", KdsColumn::preparing),
                            ticket("13", KdsColumn::fresh), ticket("15", KdsColumn::ready)};
    // Twelve more fresh tickets make the list taller than its viewport. A scroll bar clamps its
    // value to its range, so in a short list the position 300 could not be set.
    for (int i = 0; i < 12; ++i) before.append(ticket(QStringLiteral("3%1").arg(i), KdsColumn::fresh));
    view.setTickets(before, false);
    // A QPointer turns null when its card is destroyed, so kept and replaced cards can be told
    // apart without reading a dangling pointer.
    QHash<QString, QPointer<KdsTicketCard>> cards;
    for (KdsTicketCard* card : view.findChildren<KdsTicketCard*>()) cards.insert(card->ticket().id, card);
    auto* newList = view.findChild<QWidget*>("kdsColumn_fresh")->findChild<QScrollArea*>();
    newList->verticalScrollBar()->setValue(300);

    // The edits go by index: 1 is ticket 12, 2 is ticket 13 and 3 is ticket 15. The new ticket is
    // put in front last, as doing it earlier would shift all three.
    QList<KdsTicket> after = before;
    after[1].lines = {{.id = "a", .name = "Dal", .qty = "2", .status = "ready"}};  // a line made
    after[2].column = KdsColumn::preparing;                                          // bumped
    after.removeAt(3);                                                               // picked up
    after.prepend(ticket("16", KdsColumn::fresh));                                   // a new order
    now = kNow.addSecs(10);
    view.setTickets(after, false);
    // Widgets released with deleteLater go only when their DeferredDelete event is handled, which
    // processEvents does not do here. Sending it now makes the null checks below meaningful.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Tickets 11 and 30 are unchanged. Ticket 12 differs in its lines and 13 in its column, so
    // both get new cards, and 15 has left the list.
    const struct Case { const char* id; bool kept; } cases[] = {
        {"11", true}, {"30", true}, {"12", false}, {"13", false}, {"15", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(!cards[c.id].isNull(), c.kept);
    }
    EXPECT_EQ(view.findChildren<KdsTicketCard*>().size(), after.size()) << "one card per ticket, the old ones gone";
    EXPECT_EQ(shown(KdsColumn::fresh).first(), QStringLiteral("16")) << "in the new order";
    EXPECT_EQ(shown(KdsColumn::preparing), (QStringList{"12", "13"}));
    EXPECT_EQ(shown(KdsColumn::ready), QStringList{});
    EXPECT_EQ(cards["11"]->lateness(), KdsLateness::late) << "a kept card still ages: 12 minutes now";
    EXPECT_EQ(cards["11"]->findChild<QLabel*>("kdsAge")->text(), QStringLiteral("12m"));
    // A card was added above the visible ones, yet the bar keeps its value; rebuilding the whole
    // list could have sent it back to the top.
    EXPECT_EQ(newList->verticalScrollBar()->value(), 300) << "the cook stays where he was";
}

TEST_F(KdsExpoViewTest, EachCardIsAsTallAsItsTextAtTheWidthItHasAfterAChangeAndAResize) {
    // A dish name that wraps onto more lines the narrower its column: a card sized for another
    // width cuts its lines off or leaves a gap. A card without lines has no text that wraps.
    const QString longName = QStringLiteral("Paneer butter masala with extra gravy, jeera rice and two garlic naan");
    // Three kinds of card: a name that wraps, a name that fits on one line, and no lines at all.
    const QList<QList<KdsLine>> dishes{{{.id = "a", .name = longName, .qty = "1"}},
                                       {{.id = "a", .name = "Dal", .qty = "1"}},
                                       {}};
    QList<KdsTicket> board;
    // The kinds repeat in turn, so tickets 40 and 43 wrap, 41 and 44 are short, and 42 and 45 are
    // bare. All are fresh and therefore stand in one column, which the overlap check relies on.
    for (int i = 0; i < 6; ++i)
        board.append(ticket(QStringLiteral("4%1").arg(i), KdsColumn::fresh, 0, dishes[i % dishes.size()]));
    const auto checkCards = [this] {
        QCoreApplication::processEvents();
        QList<KdsTicketCard*> cards = view.findChildren<KdsTicketCard*>();
        // Sorting by y puts neighbours next to each other, so each card need only be compared with
        // the one before it.
        std::ranges::sort(cards, {}, [](KdsTicketCard* card) { return card->y(); });
        ASSERT_FALSE(cards.isEmpty());
        for (qsizetype i = 0; i < cards.size(); ++i) {
            SCOPED_TRACE(cards[i]->ticket().id.toStdString());
            QLayout* content = cards[i]->layout();
            // A layout with wrapping text must be asked for its height at the card's real width.
            // One without such text has no height for width, and its size hint is the answer.
            EXPECT_EQ(cards[i]->height(), content->hasHeightForWidth() ? content->totalHeightForWidth(cards[i]->width())
                                                                        : content->totalSizeHint().height());
            if (i > 0) {
                EXPECT_GE(cards[i]->y(), cards[i - 1]->geometry().bottom()) << "cards overlap";
            }
        }
    };
    sized(1000);
    view.setTickets(board, false);
    checkCards();

    // A tall card put in front pushes the others down, which tests positions as well as heights
    // after a change to a filled list.
    board.prepend(ticket("50", KdsColumn::fresh, 0, {{.id = "a", .name = longName, .qty = "2"}}));
    view.setTickets(board, false);
    checkCards();

    sized(1900);  // wider columns: fewer lines, shorter cards
    checkCards();
}

TEST_F(KdsExpoViewTest, EmptyListShowsClearInEveryColumn) {
    // With served off, 1280 pixels show three empty columns at once, while 800 show only the
    // chosen one.
    for (int width : {1280, 800}) {
        SCOPED_TRACE(width);
        sized(width);
        view.setTickets({}, false);
        const auto clear = view.findChildren<QLabel*>(QStringLiteral("kdsClear"));
        EXPECT_EQ(clear.size(), width >= KdsExpoView::kWideFrom ? 3 : 1);
        if (width < KdsExpoView::kWideFrom) {
            // The two spaces belong to the check: a bare "0" at the end would also match a count
            // of 10.
            for (KdsColumn column : {KdsColumn::fresh, KdsColumn::preparing, KdsColumn::ready})
                EXPECT_TRUE(chip(column)->text().endsWith(QStringLiteral("  0")));
        }
    }
}

TEST_F(KdsExpoViewTest, ButtonCardAndLinesHandBackWhatWasPressed) {
    // One line is served and the other only ready, so the strike-out test below tells the two
    // states apart.
    const QList<KdsLine> dishes{{.id = "a", .name = "Dal", .qty = "2", .status = "served"},
                                {.id = "b", .name = "Roti", .qty = "4", .note = "no butter", .status = "ready"}};
    sized(1280);
    view.setTickets({ticket("21", KdsColumn::preparing, 3 * kMinute, dishes)}, false);
    auto* card = view.findChild<KdsTicketCard*>();
    ASSERT_TRUE(card);
    auto* button = card->findChild<QPushButton*>(QStringLiteral("kdsBumpButton"));
    EXPECT_EQ(button->text(), QStringLiteral("READY"));
    EXPECT_GE(button->height(), 52);
    // The button lies inside a card that bumps when pressed, so comparing the whole list also
    // shows that one press is not counted twice.
    press(button);
    EXPECT_EQ(bumped, QStringList{"21"});

    const auto rows = card->findChildren<KdsLineRow*>();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0]->findChild<QLabel*>(QStringLiteral("kdsLineName"))->font().strikeOut());
    EXPECT_FALSE(rows[1]->findChild<QLabel*>(QStringLiteral("kdsLineName"))->font().strikeOut());
    press(rows[0]);
    press(rows[1]);
    EXPECT_EQ(lines, (QStringList{"21/a", "21/b"})) << "a struck line is still handed to the owner";
    EXPECT_EQ(bumped.size(), 1) << "a line press is not a bump";

    // The point is 8 pixels in from the top right corner, away from the button and the rows. The
    // same ticket is recorded again because the test's callback changes nothing in the view.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() - 8, 8));
    EXPECT_EQ(bumped, (QStringList{"21", "21"})) << "the rest of the card bumps";
}

// Shows a board at 1440 by 900 with a settable clock. The clock member comes before the board,
// whose lambda reads it.
class KdsCustomerBoardTest : public ::testing::Test {
protected:
    KdsCustomerBoardTest() {
        test::needApplication();
        board.resize(1440, 900);
        board.show();
    }

    // Gives the number size of each chip in a lane as text, so one comparison checks both how many
    // chips there are and how large they are.
    static QStringList heroes(const KdsTokenLane& lane) {
        QStringList shown;
        for (const KdsTokenChip* chip : lane.chips()) shown.append(QString::number(chip->numberSize()));
        return shown;
    }

    QDateTime now = kNow;
    KdsCustomerBoard board{[this] { return now; }};
};

TEST_F(KdsCustomerBoardTest, LanesHoldTheirColumnsAtTheSizeTheirCountGives) {
    board.setBoard(QStringLiteral("  Annapurna Bhojanalaya  "),
                   {ticket("1", KdsColumn::fresh), ticket("2", KdsColumn::preparing), ticket("3", KdsColumn::ready),
                    ticket("4", KdsColumn::served)});
    EXPECT_EQ(board.findChild<QLabel*>(QStringLiteral("kdsBoardShop"))->text(), QStringLiteral("Annapurna Bhojanalaya"));
    // The fresh and the preparing ticket share this lane, and two chips still get the largest
    // size.
    EXPECT_EQ(heroes(board.preparingLane()), (QStringList{"120", "120"}));
    EXPECT_EQ(heroes(board.readyLane()), QStringList{"120"}) << "served is on neither lane";
    test::saveShownScreenPng(board, QStringLiteral("kitchen_screens"), QStringLiteral("customer_board"));

    struct Case { qsizetype count; int size; };
    // Both sides of each step are tried: up to 2 numbers get 120, 3 to 6 get 84, and from 7 on it
    // is 60.
    for (const Case& c : {Case{1, 120}, Case{2, 120}, Case{3, 84}, Case{6, 84}, Case{7, 60}, Case{40, 60}})
        EXPECT_EQ(kdsTokenNumberSize(c.count), c.size) << c.count;

    QList<KdsTicket> busy;
    // Numbers 101 to 107 go to preparing, 108 and 109 to ready, so one lane shrinks to 60 while
    // the other stays at 120: each lane is sized by its own count.
    for (int i = 1; i <= 9; ++i) busy.append(ticket(QString::number(100 + i), i <= 7 ? KdsColumn::preparing : KdsColumn::ready));
    board.setBoard(QStringLiteral("Annapurna Bhojanalaya"), busy);
    EXPECT_EQ(heroes(board.preparingLane()), QStringList(7, "60"));
    // The child widgets are searched rather than chips(), so an old chip that is still a child of
    // the lane would be counted if it were visible.
    const auto shownChips = board.preparingLane().findChildren<KdsTokenChip*>();
    EXPECT_EQ(std::count_if(shownChips.cbegin(), shownChips.cend(), [](const QWidget* chip) { return chip->isVisible(); }), 7)
        << "the chips of tickets that left the lane are gone from the screen at once";
    EXPECT_EQ(heroes(board.readyLane()), (QStringList{"120", "120"}));
    test::saveScreenPng(board, QStringLiteral("kitchen_screens"), QStringLiteral("customer_board_busy_1280"), QSize(1280, 800));

    // A name of spaces is empty once trimmed, so the board falls back to a general title.
    board.setBoard(QStringLiteral("   "), {});
    EXPECT_EQ(board.findChild<QLabel*>(QStringLiteral("kdsBoardShop"))->text(), QStringLiteral("Order status"));
    for (const auto* empty : board.findChildren<QLabel*>(QStringLiteral("kdsLaneEmpty"))) EXPECT_TRUE(empty->isVisible());
}

TEST_F(KdsCustomerBoardTest, ANewlyReadyNumberStandsOutForTwentySecondsAndAgainWhenItReturns) {
    const KdsTicket ready = ticket("7", KdsColumn::ready);
    board.setBoard({}, {ready});
    // The time runs from the snapshot that first showed the number as ready: at 19,999 ms it still
    // stands out, at 20,000 ms it no longer does. The repeated snapshots in between do not start
    // it again.
    now = now.addMSecs(19'999);
    board.setBoard({}, {ready});
    EXPECT_TRUE(board.isFlashing("7"));
    EXPECT_TRUE(board.readyLane().chips().first()->isHighlighted());
    now = now.addMSecs(1);
    board.setBoard({}, {ready});
    EXPECT_FALSE(board.isFlashing("7"));
    EXPECT_FALSE(board.readyLane().chips().first()->isHighlighted());

    // Leaving READY makes the board forget the number. Otherwise its return a minute later would
    // count as long seen and would not be highlighted.
    board.setBoard({}, {ticket("7", KdsColumn::preparing)});
    EXPECT_FALSE(board.isFlashing("7")) << "a preparing number is never highlighted";
    now = now.addSecs(60);
    board.setBoard({}, {ready});
    EXPECT_TRUE(board.isFlashing("7")) << "back in READY it stands out again";

    // What has been seen belongs to one board, not to the program: the first board already knows
    // this number, the second starts its own twenty seconds.
    KdsCustomerBoard fresh([this] { return now.addSecs(30); });
    fresh.setBoard({}, {ready});
    EXPECT_TRUE(fresh.isFlashing("7")) << "a new board has seen nothing yet";
}

TEST_F(KdsCustomerBoardTest, ClockReadsTwelveHourTime) {
    struct Case { QTime time; const char* text; };
    // The edges of the twelve-hour clock: hour 0 reads as 12 AM and hour 12 as 12 PM. The hour has
    // no leading zero, the minutes always have two digits.
    for (const Case& c : {Case{{0, 7}, "12:07 AM"}, Case{{13, 45}, "1:45 PM"}, Case{{12, 0}, "12:00 PM"},
                          Case{{9, 5}, "9:05 AM"}, Case{{23, 59}, "11:59 PM"}})
        EXPECT_EQ(KdsCustomerBoard::clockText(c.time), QString::fromLatin1(c.text));
}

}  // namespace
}  // namespace morvane
