// The floor's rules without a screen: status texts and colours, tile fills, filters and their
// counts within a section, what a tap does, the detail sheet's rows and the card buttons.
#include <gtest/gtest.h>

#include "features/restaurant/presentation/bloc/restaurant_state.h"
#include "features/restaurant/presentation/floor/floor_sheet_actions.h"
#include "features/restaurant/presentation/floor/floor_status.h"

namespace morvane {
namespace {

// The line id joins product and quantity, so line(3, 1) is "p13" and line(2, 0, "p2") is "p22".
// Two lines of the same product and quantity would share an id. `sent` is the part the kitchen
// already has.
TableOrderLine line(double quantity, double sent = 0, const char* product = "p1") {
    return {.lineId = QString::fromUtf8(product) + QString::number(quantity), .productId = QString::fromUtf8(product),
            .name = QStringLiteral("Paneer"), .price = 100, .quantity = quantity, .kotSentQty = sent};
}

// Despite its name, `readyLines` is just the number of lines; each gets the state `prep`, whatever
// that is.
KotTicket kot(KotPrepStatus prep, KotPrintStatus print = KotPrintStatus::printed, int readyLines = 1) {
    KotTicket ticket{.id = QStringLiteral("k"), .kotNumber = 1, .printStatus = print};
    for (int i = 0; i < readyLines; ++i) ticket.lines.append({.lineId = QString::number(i), .prepStatus = prep});
    return ticket;
}

// The table is linked to s1 whatever its status, even when free or being cleaned. The rules under
// test are handed the session separately, so passing nullptr gives a table that names a session
// nobody can find.
DiningTable seated(TableStatus status = TableStatus::occupied) {
    return {.id = QStringLiteral("t1"), .label = QStringLiteral("T1"), .status = status,
            .activeSessionId = QStringLiteral("s1")};
}

// Several sessions satisfy more than one rule on purpose, so the expected text shows which rule is
// looked at first.
TEST(FloorStatus, TheFirstOfTheNineRulesThatHoldsDecides) {
    // Held, with a ready ticket and items to bill: three rules could apply, and "Held" must win.
    const TableSession held{.id = "s1", .lines = {line(2)}, .kots = {kot(KotPrepStatus::ready)}, .isHeld = true};
    const TableSession ready{.id = "s1", .lines = {line(2)}, .kots = {kot(KotPrepStatus::ready)}};
    // Differs from `ready` only in the ticket's print status, so the drop from "Ready" to "Bill"
    // is due to the cancelled ticket alone.
    const TableSession readyButCancelled{.id = "s1", .lines = {line(2)},
                                         .kots = {kot(KotPrepStatus::ready, KotPrintStatus::cancelled)}};
    // Has items just as `withItems` does, yet reads "Running" and not "Bill"; the note makes the
    // difference. On a reserved table the same session changes nothing.
    const TableSession qr{.id = "s1", .notes = kQrMenuNote, .lines = {line(2)}};
    const TableSession withItems{.id = "s1", .lines = {line(1)}};
    // There is a line, but its quantity is 0, so there is nothing to bill and the table stays
    // "Running".
    const TableSession allZero{.id = "s1", .lines = {line(0)}};
    struct Case {
        const char* name;
        TableStatus status;
        const TableSession* session;
        const char* text;
        QRgb color;
    } cases[] = {
        {"held beats a ready kitchen", TableStatus::occupied, &held, "Held", 0xFF455A64},
        {"a ready line", TableStatus::runningOrder, &ready, "Ready", 0xFF16A34A},
        {"ready on a cancelled ticket counts not", TableStatus::occupied, &readyButCancelled, "Bill", 0xFFDC2626},
        {"a QR table with items still runs", TableStatus::occupied, &qr, "Running", 0xFFE65100},
        {"a QR note on a reserved table", TableStatus::reserved, &qr, "Reserved", 0xFF6A1B9A},
        {"cleaning", TableStatus::cleaning, nullptr, "Cleaning", 0xFF546E7A},
        {"available", TableStatus::available, nullptr, "Available", 0xFF16A34A},
        {"seated without a session", TableStatus::occupied, nullptr, "Running", 0xFFE65100},
        {"items to bill", TableStatus::runningOrder, &withItems, "Bill", 0xFFDC2626},
        {"lines all at zero", TableStatus::occupied, &allZero, "Running", 0xFFE65100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FloorStatusLook look = floorStatusLook(seated(c.status), c.session);
        EXPECT_EQ(look.text, QString::fromUtf8(c.text));
        // The expected values carry the alpha byte 0xFF, so a colour that is not fully opaque
        // fails as well.
        EXPECT_EQ(look.color.rgba(), c.color);
    }
}

// Fills and status colours are separate sets and must not be swapped. A table with items is blue
// here although its text is red, and 0xFF546E7A is the fill of a held table but the text colour of
// a table being cleaned. Ready and available share one green as text, but have two different
// greens as fills.
TEST(FloorStatus, TheTileFillHasItsOwnOrder) {
    // Held and ready at once, without any lines, so the result rests on those two rules alone.
    const TableSession heldReady{.id = "s1", .kots = {kot(KotPrepStatus::ready)}, .isHeld = true};
    const TableSession ready{.id = "s1", .kots = {kot(KotPrepStatus::ready)}};
    const TableSession qr{.id = "s1", .notes = kQrMenuNote, .lines = {line(2)}};
    const TableSession withItems{.id = "s1", .lines = {line(1)}};
    struct Case {
        const char* name;
        TableStatus status;
        const TableSession* session;
        QRgb fill;
    } cases[] = {
        {"held, even with lines ready", TableStatus::occupied, &heldReady, 0xFF546E7A},
        {"ready", TableStatus::occupied, &ready, 0xFF2E7D32},
        {"QR with items stays orange", TableStatus::occupied, &qr, 0xFFEF6C00},
        {"items", TableStatus::runningOrder, &withItems, 0xFF1E88E5},
        {"available", TableStatus::available, nullptr, 0xFF43A047},
        {"seated, no session", TableStatus::runningOrder, nullptr, 0xFFEF6C00},
        {"reserved", TableStatus::reserved, nullptr, 0xFF8E24AA},
        {"cleaning", TableStatus::cleaning, nullptr, 0xFF78909C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(floorTileFill(seated(c.status), c.session).rgba(), c.fill);
    }
}

// Six tables: inside, outside and on a floor of neither; free, seated with and without items.
RestaurantState mixedFloor() {
    RestaurantState state;
    state.loaded = true;
    const auto table = [](const char* id, const char* floor, TableStatus status, bool withSession) {
        DiningTable t{.id = QString::fromUtf8(id), .label = QString::fromUtf8(id), .floorId = QString::fromUtf8(floor),
                      .status = status};
        // Table b gets session "s-b" and so on; the session ids below must follow this pattern or
        // the table has no session to show.
        if (withSession) t.activeSessionId = QStringLiteral("s-") + t.id;
        return t;
    };
    // The floor ids "main", "" and "indoor" all count as inside, "outdoor" is outside, and
    // "terrace" is neither. That makes a, b and c indoor, d and e outdoor, and leaves f to the
    // "all" section.
    state.tables = {table("a", "main", TableStatus::available, false),
                    table("b", "", TableStatus::occupied, true),
                    table("c", "indoor", TableStatus::runningOrder, true),
                    table("d", "outdoor", TableStatus::occupied, true),
                    table("e", "outdoor", TableStatus::available, false),
                    table("f", "terrace", TableStatus::occupied, true)};
    // Ravi is written in three ways, with spaces and in different cases, to show that names are
    // matched without regard to either. c has a line at quantity 0 and f has no lines, so only b
    // and d have something to bill.
    state.sessions = {{.id = "s-b", .tableId = "b", .waiterName = "  Ravi ", .lines = {line(1)}},
                      {.id = "s-c", .tableId = "c", .waiterName = "asha", .lines = {line(0)}},
                      {.id = "s-d", .tableId = "d", .waiterName = "RAVI", .lines = {line(2)}},
                      {.id = "s-f", .tableId = "f", .waiterName = "ravi"}};
    return state;
}

// The filters overlap: a table with items counts as running and as bill. Over all sections,
// running is b, c, d and f, bill is b and d, and mine is b, d and f. Indoors, only b remains for
// both bill and mine. Outdoors, d is running and e is available.
TEST(FloorStatus, ChipsCountWithinTheSelectedSection) {
    const RestaurantState state = mixedFloor();
    const FloorViewer ravi{QStringLiteral("Ravi")};
    struct Case {
        SectionFilter section;
        FloorFilter filter;
        int count;
    } cases[] = {
        {SectionFilter::all, FloorFilter::all, 6},       {SectionFilter::all, FloorFilter::available, 2},
        {SectionFilter::all, FloorFilter::running, 4},   {SectionFilter::all, FloorFilter::bill, 2},
        {SectionFilter::all, FloorFilter::mine, 3},      {SectionFilter::indoor, FloorFilter::all, 3},
        {SectionFilter::indoor, FloorFilter::bill, 1},   {SectionFilter::indoor, FloorFilter::mine, 1},
        {SectionFilter::outdoor, FloorFilter::all, 2},   {SectionFilter::outdoor, FloorFilter::available, 1},
        {SectionFilter::outdoor, FloorFilter::mine, 1},  {SectionFilter::outdoor, FloorFilter::running, 1},
    };
    for (const Case& c : cases) {
        // Prints section and filter as numbers, since these rows have no name of their own.
        SCOPED_TRACE(testing::Message() << int(c.section) << "/" << int(c.filter));
        EXPECT_EQ(countFor(state, c.section, c.filter, ravi), c.count);
    }
    // The terrace table is seen only under "All".
    QStringList outdoors;
    for (const DiningTable& t : visibleTables(state, SectionFilter::outdoor, FloorFilter::all, ravi)) outdoors << t.id;
    EXPECT_EQ(outdoors, QStringList({"d", "e"}));
}

// T-b merged into T-d: both tables point at s-d and show it, and the Running chip read one order
// more than the floor had.
TEST(FloorStatus, TablesMergedIntoOneSessionCountAsOneOrder) {
    // Only b's link is changed. Session s-b stays in the list, but no table points at it any more,
    // so it must not be counted.
    RestaurantState state = mixedFloor();
    for (DiningTable& table : state.tables)
        if (table.id == QLatin1String("b")) table.activeSessionId = QStringLiteral("s-d");
    const FloorViewer ravi{QStringLiteral("Ravi")};
    // `shown` is the number of tiles and `count` the number on the chip. Running shows b, c, d and
    // f, but b and d share s-d, which leaves 3 orders. Bill shows b and d for 1 order, and mine
    // shows b, d and f for 2. The "all" and "available" chips count tables, so there the two
    // numbers agree.
    struct Case {
        FloorFilter filter;
        int shown;
        int count;
    } cases[] = {{FloorFilter::all, 6, 6},
                 {FloorFilter::available, 2, 2},
                 {FloorFilter::running, 4, 3},
                 {FloorFilter::bill, 2, 1},
                 {FloorFilter::mine, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.filter));
        EXPECT_EQ(visibleTables(state, SectionFilter::all, c.filter, ravi).size(), c.shown);
        EXPECT_EQ(countFor(state, SectionFilter::all, c.filter, ravi), c.count);
    }
}

// A blank label must match nobody, otherwise a floor with no signed-in waiter would show tables as
// "mine". With a real label, case and outer spaces are ignored: " ASHA " finds table c.
TEST(FloorStatus, MineNeedsAWaiterLabelAndASeatedTable) {
    const RestaurantState state = mixedFloor();
    for (const char* label : {"", "   "})
        EXPECT_EQ(countFor(state, SectionFilter::all, FloorFilter::mine, {QString::fromUtf8(label)}), 0) << label;
    EXPECT_EQ(countFor(state, SectionFilter::all, FloorFilter::mine, {QStringLiteral(" ASHA ")}), 1);
}

// "terrace" is neither inside nor outside, so beside "main" it does not bring up the section
// chips; the first outdoor table does.
TEST(FloorStatus, SectionChipsNeedTablesOnBothSides) {
    QList<DiningTable> tables = {{.id = "a", .floorId = "main"}, {.id = "b", .floorId = "terrace"}};
    EXPECT_FALSE(floorHasBothSections(tables));
    tables.append(DiningTable{.id = "c", .floorId = "outdoor"});
    EXPECT_TRUE(floorHasBothSections(tables));
}

// An occupied table whose session cannot be found gives no action, since there is no order to
// resume. A reserved table starts just as a free one does.
TEST(FloorStatus, ATapFollowsTheTablesStatus) {
    const TableSession session{.id = "s1"};
    struct Case {
        TableStatus status;
        const TableSession* session;
        std::optional<QString> action;
    } cases[] = {
        {TableStatus::available, nullptr, "start"},      {TableStatus::reserved, nullptr, "start"},
        {TableStatus::cleaning, nullptr, "clean"},       {TableStatus::occupied, &session, "resume"},
        {TableStatus::runningOrder, &session, "resume"}, {TableStatus::occupied, nullptr, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(tapAction(seated(c.status), c.session), c.action) << int(c.status);
}

// Keeps the order of the rows, so the comparisons below check their sequence as well as their
// presence.
QStringList ids(const QList<SheetAction>& rows) {
    QStringList list;
    for (const SheetAction& row : rows) list << row.id;
    return list;
}

// The ids are the action keys that FloorActionHandler::handle takes.
TEST(FloorSheetActions, RowsFollowStatusRoleAndTheWaiterSwitch) {
    const TableSession billedWithKot{.id = "old", .kots = {kot(KotPrepStatus::served)}};
    // Lines with unsent quantity bring up "kot", and the ticket brings up "kot_history".
    const TableSession open{.id = "s1", .lines = {line(3, 1), line(2, 0, "p2")}, .kots = {kot(KotPrepStatus::pending)}};
    // Its one line is fully sent and it has no ticket, so both kitchen rows are missing; being
    // held already, it is not offered "hold" either.
    const TableSession held{.id = "s1", .lines = {line(1, 1)}, .isHeld = true};
    const FloorActionContext owner{};
    // The switch takes away "bill" and nothing else: this row and the owner's open order differ in
    // that one id.
    const FloorActionContext waiterOff{.role = StaffRole::waiter, .waiterBillingOn = false};
    const FloorActionContext waiterOn{.role = StaffRole::waiter, .waiterBillingOn = true};
    // The last billed session matters only for a table with no open order. Its tickets add
    // "kot_history", while "reopen" is offered on a free table even when nothing was ever billed.
    const FloorActionContext withBilled{.latestBilled = &billedWithKot};
    struct Case {
        const char* name;
        TableStatus status;
        const TableSession* session;
        FloorActionContext context;
        QStringList expected;
    } cases[] = {
        {"available, never billed", TableStatus::available, nullptr, owner, {"start", "reserve", "reopen"}},
        {"available, last bill had tickets", TableStatus::available, nullptr, withBilled,
         {"start", "reserve", "reopen", "kot_history"}},
        {"reserved", TableStatus::reserved, nullptr, owner, {"start", "cancel_reserve"}},
        {"cleaning, last bill had tickets", TableStatus::cleaning, nullptr, withBilled,
         {"clean", "reopen", "kot_history"}},
        {"open order", TableStatus::occupied, &open, owner,
         {"resume", "release", "kot", "kot_history", "bill", "hold", "transfer", "merge", "split", "waiter", "notes",
          "cancel_order"}},
        {"a waiter while billing is off", TableStatus::runningOrder, &open, waiterOff,
         {"resume", "release", "kot", "kot_history", "hold", "transfer", "merge", "split", "waiter", "notes",
          "cancel_order"}},
        {"a waiter while billing is on", TableStatus::runningOrder, &held, waiterOn,
         {"resume", "release", "bill", "transfer", "merge", "split", "waiter", "notes", "cancel_order"}},
        {"seated without a session", TableStatus::occupied, nullptr, owner,
         {"resume", "release", "bill", "hold", "transfer", "merge", "split", "waiter", "notes", "cancel_order"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(sheetActionsFor(seated(c.status), c.session, c.context)), c.expected);
    }
}

TEST(FloorSheetActions, LabelsAndHintsThatDependOnTheTable) {
    const TableSession billedWithKot{.id = "old", .kots = {kot(KotPrepStatus::served)}};
    // Rows are read by position here: with a billed session that had tickets, a table being
    // cleaned has clean, reopen, kot_history, so index 2 is the history. A free table has the
    // reserve row as well, which moves it to index 3.
    const QList<SheetAction> cleaning =
        sheetActionsFor(seated(TableStatus::cleaning), nullptr, {.latestBilled = &billedWithKot});
    EXPECT_EQ(cleaning[2].label, "Last KOT history");
    EXPECT_EQ(cleaning[2].hint, "Review kitchen tickets");
    const QList<SheetAction> available =
        sheetActionsFor(seated(TableStatus::available), nullptr, {.latestBilled = &billedWithKot});
    EXPECT_EQ(available[3].hint, "Review kitchen tickets vs order");

    const QList<SheetAction> reserved = sheetActionsFor(seated(TableStatus::reserved), nullptr, {});
    // Compared as a whole, so the missing hint and the icon are checked along with the label.
    EXPECT_EQ(reserved[1], (SheetAction{"cancel_reserve", "Cancel reservation", std::nullopt, SheetActionIcon::close,
                                        false, true}));

    const TableSession open{.id = "s1", .lines = {line(3, 1), line(2, 0, "p2")}};
    const QList<SheetAction> running = sheetActionsFor(seated(), &open, {});
    EXPECT_EQ(running[0].label, "Add items");
    EXPECT_EQ(running[0].hint, "Continue the running order");
    EXPECT_EQ(running[2].label, "Send KOT (4)");  // 2 of the first line and 2 of the second
    // The same "resume" row as above; only the held flag changes its label and hint.
    const TableSession held{.id = "s1", .isHeld = true};
    const QList<SheetAction> resumed = sheetActionsFor(seated(), &held, {});
    EXPECT_EQ(resumed[0].label, "Resume order");
    EXPECT_EQ(resumed[0].hint, "Continue held order");
    EXPECT_TRUE(resumed[0].primary);
}

// Free, reserved and cleaning tables have one button; seated ones have two. The second is "Bill"
// only if there are items and the user may bill. If either is missing it becomes "Release", while
// the first button's text follows the items alone.
TEST(FloorSheetActions, CardButtons) {
    const FloorActionContext owner{};
    const FloorActionContext waiterOff{.role = StaffRole::waiter, .waiterBillingOn = false};
    struct Case {
        const char* name;
        TableStatus status;
        bool hasItems;
        FloorActionContext context;
        CardButtons buttons;
    } cases[] = {
        {"available", TableStatus::available, false, owner, {{"Open", "start"}}},
        {"reserved", TableStatus::reserved, false, owner, {{"Open", "start"}}},
        {"cleaning", TableStatus::cleaning, false, owner, {{"Done", "clean"}}},
        {"items to bill", TableStatus::occupied, true, owner, {{"Add", "resume"}, CardButton{"Bill", "bill"}}},
        {"no items", TableStatus::runningOrder, false, owner, {{"Add items", "resume"}, CardButton{"Release", "release"}}},
        {"a waiter who may not bill", TableStatus::occupied, true, waiterOff,
         {{"Add", "resume"}, CardButton{"Release", "release"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // `hasItems` is passed in directly, so no session is needed to test the buttons.
        EXPECT_EQ(cardButtonsFor(seated(c.status), c.hasItems, c.context), c.buttons);
    }
}

}  // namespace
}  // namespace morvane
