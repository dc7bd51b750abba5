// Tables and sessions read from what other versions, other counters and damaged files left.
#include "features/restaurant/domain/table_json.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

// Each session field is set to something other than its default, so a key forgotten by the writer
// or the reader shows up as a difference in the round trip. A new session field should be given
// such a value here too. The token "012" would lose its zero if it passed through a number.
TableSession fullSession() {
    TableOrderLine tea{.lineId = "l1", .productId = "p1", .name = "Masala chai", .barcode = "890", .price = 25.5,
                       .quantity = 2, .kotSentQty = 1, .note = "less sugar", .imagePath = QStringLiteral("a.png"),
                       .hsnCode = "0902", .gstRate = 5, .category = "Drinks",
                       .discountPercent = 12.5};
    // The half second in this time would expose a form that stored whole seconds.
    KotTicket kot{.id = "k1", .kotNumber = 1, .createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'500),
                  .lines = {KotTicketLine{.lineId = "l1", .name = "Masala chai", .quantity = 1}}};
    return {.id = "s1", .tableId = "tbl_3", .tableLabel = "T3",
            .openedAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000),
            .updatedAt = QDateTime::fromMSecsSinceEpoch(1'700'000'100'000),
            .closedAt = QDateTime::fromMSecsSinceEpoch(1'700'000'200'000), .guestCount = 4, .waiterName = "Ravi",
            .notes = "window", .lines = {tea}, .kots = {kot}, .isHeld = true, .discountType = "percent",
            .discountValue = 10, .gstPercent = 5, .isInterstate = true, .customerName = "Asha",
            .customerMobile = "9876543210", .customerGstin = "27AAAAA0000A1Z5", .status = TableSessionStatus::billed,
            .billId = QStringLiteral("b1"), .billNo = QStringLiteral("INV-7"), .tokenNo = "012",
            .mergedTableIds = {"tbl_4"}};
}

TEST(TableJsonTest, RecordsReadBackAsWritten) {
    const TableSession session = fullSession();
    EXPECT_EQ(tableSessionFromJson(tableSessionToJson(session)), session);
    const DiningTable table{.id = "tbl_9", .label = "Patio 1", .capacity = 6, .sortOrder = 9, .floorId = "outdoor",
                            .status = TableStatus::runningOrder, .activeSessionId = QStringLiteral("s1")};
    EXPECT_EQ(diningTableFromJson(diningTableToJson(table)), table);
    // A default session shows that absent values are written as null and not left out. The size
    // check has to be raised whenever a key is added to the session form.
    const Json written = tableSessionToJson(TableSession{});
    EXPECT_TRUE(written["closedAtMs"].is_null());
    EXPECT_TRUE(written["billId"].is_null());
    EXPECT_EQ(written.size(), 24u);  // every key, always
}

TEST(TableJsonTest, AWeighedLineKeepsItsThousandthsAndACountedLineIsWrittenAsBefore) {
    const TableOrderLine paneer{.lineId = "l1", .quantity = 0.4, .kotSentQty = 0.25};
    const Json json = tableOrderLineToJson(paneer);
    // The text is compared, not the number, since the point is that no binary noise reaches the
    // stored form.
    EXPECT_EQ(json["quantity"].dump(), "0.4");
    EXPECT_EQ(json["kotSentQty"].dump(), "0.25");
    EXPECT_EQ(tableOrderLineFromJson(json), paneer);
    EXPECT_EQ(std::prev(json.end()).key(), "discountPercent");  // older readers stop before it
    EXPECT_TRUE(paneer.hasPendingKot());

    // A double holding 2 would be dumped as "2.0", so the JSON type is checked and not just the
    // value.
    const Json counted = tableOrderLineToJson({.lineId = "l2", .quantity = 2, .kotSentQty = 1});
    EXPECT_TRUE(counted["quantity"].is_number_integer());
    EXPECT_TRUE(counted["kotSentQty"].is_number_integer());
    // Sums of thousandths carry binary noise; it is no quantity left to send.
    EXPECT_FALSE((TableOrderLine{.quantity = 0.1 + 0.2, .kotSentQty = 0.3}).hasPendingKot());
}

TEST(TableJsonTest, MissingKeysTakeTheirDefaults) {
    // "vip" is no known status and reads as the first one. Comparing with a table that was given
    // just an id and a label ties the reader's fallbacks to the defaults of the struct.
    const DiningTable table = diningTableFromJson({{"id", "tbl_1"}, {"label", "T1"}, {"status", "vip"}});
    EXPECT_EQ(table, (DiningTable{.id = "tbl_1", .label = "T1"}));
    EXPECT_EQ(table.capacity, 4);
    EXPECT_EQ(table.floorId, "main");

    // An unknown status and a null time leave the session equal to a default one, so null has the
    // same effect as a missing key.
    const TableSession session = tableSessionFromJson({{"status", "paused"}, {"closedAtMs", nullptr}});
    EXPECT_EQ(session, TableSession{});
    EXPECT_EQ(session.guestCount, 2);
    EXPECT_EQ(session.customerName, "Dine-in Guest");
    EXPECT_EQ(session.status, TableSessionStatus::open);
    EXPECT_FALSE(session.closedAt);
}

TEST(TableJsonTest, OddButReadableValues) {
    struct Case {
        const char* name;
        Json json;
        std::function<void(const TableSession&)> check;
    };
    // Braces decide the JSON type: a list made up of pairs that each begin with a text becomes an
    // object, and one more pair of braces around it makes an array holding that object. A missing
    // pair turns a list of lines into a single object, which the reader rejects. In the stray
    // elements row, 1 and "x" are skipped and one line remains.
    const Case cases[] = {
        {"guest count fraction is cut", {{"guestCount", 3.9}}, [](auto& s) { EXPECT_EQ(s.guestCount, 3); }},
        {"token from the old key as a number", {{"token_no", 12}}, [](auto& s) { EXPECT_EQ(s.tokenNo, "12"); }},
        {"null token falls back to the old key", {{"tokenNo", nullptr}, {"token_no", "A7"}},
         [](auto& s) { EXPECT_EQ(s.tokenNo, "A7"); }},
        {"merged ids of any type", {{"mergedTableIds", {"tbl_2", 7}}},
         [](auto& s) { EXPECT_EQ(s.mergedTableIds, (QStringList{"tbl_2", "7"})); }},
        {"stray line elements", {{"lines", {1, {{"lineId", "a"}}, "x"}}},
         [](auto& s) { EXPECT_EQ(s.lines.size(), 1); }},
        {"legacy line id", {{"lines", {{{"productId", "p9"}, {"note", "no onion"}}}}},
         [](auto& s) { EXPECT_EQ(s.lines[0].lineId, "legacy-p9-no onion"); }},
        {"legacy line id without a note", {{"lines", {{{"productId", "p9"}}}}},
         [](auto& s) { EXPECT_EQ(s.lines[0].lineId, "legacy-p9-"); }},
        {"sent above the quantity", {{"lines", {{{"quantity", 3}, {"kotSentQty", 5}}}}},
         [](auto& s) { EXPECT_EQ(s.lines[0].kotSentQty, 3); }},
        {"negative sent", {{"lines", {{{"quantity", 3}, {"kotSentQty", -2}}}}},
         [](auto& s) { EXPECT_EQ(s.lines[0].kotSentQty, 0); }},
        {"negative quantity", {{"lines", {{{"quantity", -1}, {"kotSentQty", 2}}}}},
         [](auto& s) { EXPECT_EQ(s.lines[0].kotSentQty, 0); }},
        {"a line from before line discounts were kept", {{"lines", {{{"lineId", "a"}, {"price", 40}}}}},
         [](auto& s) { EXPECT_EQ(s.lines[0].discountPercent, 0); }},
        {"a ready time left out", {{"kots", {{{"lines", {{{"name", "Tea"}}}}}}}},
         [](auto& s) { EXPECT_FALSE(s.kots[0].lines[0].readyAt); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(tableSessionFromJson(c.json));
    }
}

TEST(TableJsonTest, AValueOfTheWrongTypeMakesTheRecordUnreadable) {
    EXPECT_THROW(diningTableFromJson({{"id", "t"}, {"label", 5}}), RestaurantJsonError);
    EXPECT_THROW(diningTableFromJson(Json::array()), RestaurantJsonError);
    // Values are not converted between types: "2" is no guest count and 1 is no true. The time is
    // one millisecond past the accepted range. The rows with a text as price or ticket number show
    // that an error inside a child reaches the caller of the session reader.
    const Json sessions[] = {
        {{"guestCount", "2"}},
        {{"isHeld", 1}},
        {{"lines", {{"name", "Tea"}}}},  // an object where a list belongs
        {{"lines", {{{"price", "25"}}}}},
        {{"kots", {{{"kotNumber", "1"}}}}},
        {{"openedAtMs", 8'640'000'000'000'001}},
        {{"mergedTableIds", "tbl_2"}},
    };
    for (const Json& json : sessions) {
        // The rows have no names, so the record itself is printed to tell which one failed to
        // throw.
        SCOPED_TRACE(json.dump());
        EXPECT_THROW(tableSessionFromJson(json), RestaurantJsonError);
    }
}

TEST(TableJsonTest, DerivedValuesOfASession) {
    TableSession session;
    // The first line has 3 sent of 2 and must count as nothing pending, not as -1; the second has
    // 4 - 1 = 3 left. The subtotal is 10 × 2 + 2.5 × 4 = 30 and takes no notice of what was sent.
    session.lines = {TableOrderLine{.price = 10, .quantity = 2, .kotSentQty = 3},
                     TableOrderLine{.price = 2.5, .quantity = 4, .kotSentQty = 1}};
    EXPECT_EQ(session.pendingKotItemCount(), 3);
    EXPECT_DOUBLE_EQ(session.subtotal(), 30);
    const KotTicketLine ready{.prepStatus = KotPrepStatus::ready};
    // The one ready line sits on a cancelled ticket, so it must not count as ready. The tickets
    // are out of order on purpose: going by the last one, number 2, would give 3 as the next
    // number and repeat an existing ticket.
    session.kots = {KotTicket{.kotNumber = 1, .lines = {ready}, .printStatus = KotPrintStatus::cancelled},
                    KotTicket{.kotNumber = 3}, KotTicket{.kotNumber = 2}};
    EXPECT_EQ(session.kitchenReadyLineCount(), 0);
    EXPECT_FALSE(session.hasKitchenReady());
    EXPECT_EQ(session.nextKotNumber(), 4);  // above the highest number, not the count
    EXPECT_EQ(TableSession{}.nextKotNumber(), 1);
    // A ticket without lines is not ready, although a plain check over all of its lines would hold
    // for an empty list.
    EXPECT_FALSE(allLinesReadyOrServed(KotTicket{}));
}

TEST(TableJsonTest, FloorsOfATable) {
    struct Case {
        const char* floor;
        const char* label;
        bool indoor;
    };
    // An empty floor and "indoor" both read as indoor. "MAIN" in capitals is kept as it stands and
    // is not indoor, while other lower-case floor names gain a capital, as "terrace" does.
    for (const Case& c : {Case{"MAIN", "MAIN", false}, Case{"", "Indoor", true}, Case{"indoor", "Indoor", true},
                          Case{"outdoor", "Outdoor", false}, Case{"terrace", "Terrace", false}}) {
        SCOPED_TRACE(c.floor);
        const DiningTable table{.label = "t-5", .floorId = c.floor};
        EXPECT_EQ(table.floorLabel(), c.label);
        EXPECT_EQ(table.isIndoor(), c.indoor);
        // The label "t-5" goes with every floor, so the caption and the badge are shown not to
        // depend on the floor.
        EXPECT_EQ(table.displayLabel(), "Table 5");
        EXPECT_EQ(table.badgeLabel(), "5");
    }
}

}  // namespace
}  // namespace morvane
