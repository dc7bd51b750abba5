// Earliest-expiry-first order, consumption and merging of stock lots.
#include "features/inventory/domain/stock_lot.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace morvane {
namespace {

// Builds local times, since expiry is judged by local calendar dates. The noon default keeps a
// plain date far from midnight, so a test that cares about the edge of a day has to give the time
// itself.
QDateTime at(int year, int month, int day, int hour = 12, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Passed to the calls that depend on the date, so results do not move with the real clock. At
// 09:00 on 1 June, a lot dated 31 May 23:59 has expired, while one dated 1 June 00:00 has not,
// although both moments have passed.
const QDateTime kNow = at(2025, 6, 1, 9);

// The source follows from the other arguments: a lot with an expiry or a batch number is "IN", one
// with neither is "OPEN". `batchNo` must not be null, because its first character is read to tell
// whether the text is empty. It is stored untrimmed, which the batch label test relies on.
StockLot lot(const char* id, double qty, std::optional<QDateTime> expiry, std::int64_t createdAtMs = 0,
             const char* batchNo = "") {
    StockLot result;
    result.id = QString::fromLatin1(id);
    result.productId = QStringLiteral("p1");
    result.batchNo = QString::fromLatin1(batchNo);
    result.expiry = expiry;
    result.qty = qty;
    result.source = expiry || *batchNo ? QStringLiteral("IN") : QStringLiteral("OPEN");
    result.createdAtMs = createdAtMs;
    return result;
}

using Quantities = std::vector<std::pair<QString, double>>;

Quantities quantitiesOf(const QList<StockLot>& lots) {
    Quantities result;
    for (const StockLot& each : lots) result.emplace_back(each.id, each.qty);
    return result;
}

// Compares ids and quantities position by position, so the order of the lots is checked along with
// their amounts.
void expectQuantities(const QList<StockLot>& lots,
                      std::initializer_list<std::pair<const char*, double>> expected, const char* what) {
    SCOPED_TRACE(what);
    const Quantities actual = quantitiesOf(lots);
    // The loop below indexes `actual` by the expected positions, so a difference in size has to
    // stop here. A fatal assertion leaves just this function; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    std::size_t i = 0;
    for (const auto& [id, qty] : expected) {
        EXPECT_EQ(actual[i].first, QString::fromLatin1(id)) << "at " << i;
        // Far tighter than kLotEmptyQty: it absorbs the rounding of a subtraction but still tells
        // 4 - 1e-8 from 4.
        EXPECT_NEAR(actual[i].second, qty, 1e-12) << "at " << i;
        ++i;
    }
}

// Three lots share 5 June and are told apart by creation time: B (0), early (10), late (50). C and
// D have no expiry and come after A, C first because 100 is before 200.
TEST(StockLotOrder, EarliestExpiryFirstThenLotsWithoutExpiryOldestFirst) {
    QList<StockLot> lots{lot("A", 1, at(2025, 6, 10)),       lot("D", 1, std::nullopt, 200),
                         lot("B", 1, at(2025, 6, 5)),        lot("C", 1, std::nullopt, 100),
                         lot("late", 1, at(2025, 6, 5), 50), lot("early", 1, at(2025, 6, 5), 10)};
    // The comparison gives a signed number; `< 0` turns it into the strict order sorting requires,
    // where two equal lots are each not before the other.
    std::stable_sort(lots.begin(), lots.end(),
                     [](const StockLot& a, const StockLot& b) { return StockLot::compareFefo(a, b) < 0; });
    expectQuantities(lots, {{"B", 1}, {"early", 1}, {"late", 1}, {"A", 1}, {"C", 1}, {"D", 1}}, "sorted");
    // Id and quantity differ here, yet the result is a tie: expiry and creation time alone decide
    // the order.
    EXPECT_EQ(StockLot::compareFefo(lot("x", 1, at(2025, 6, 5), 7), lot("y", 2, at(2025, 6, 5), 7)), 0);
}

// Each row runs one consumption at kNow and checks both halves of the result: what stays, in input
// order, and the slices, in the order they were taken.
TEST(StockLotConsumption, TakesLotsByModeAndPreference) {
    const StockLot expired = lot("E", 3, at(2025, 5, 31, 23, 59));
    const StockLot unexpired = lot("U", 4, at(2025, 6, 20));
    // Its expiry is earlier than that of U, so it would be first in line if empty lots were not
    // passed over.
    const StockLot emptyLot = lot("Z", 0, at(2025, 6, 2));
    // Midnight at the start of kNow's own day: already past as a moment, but still today as a
    // date.
    const StockLot today = lot("T", 2, at(2025, 6, 1, 0, 0));
    struct Case {
        const char* name;
        QList<StockLot> lots;
        LotConsumeMode mode;
        const char* preferred;
        double qty;
        // The values behind an initializer_list live as long as the Case it was brace-initialised
        // in. Read the rows in place, as the loop does by reference; a copy of a row would not own
        // its lists.
        std::initializer_list<std::pair<const char*, double>> lotsAfter;
        std::initializer_list<std::pair<const char*, double>> consumed;
    };
    // Taking 5 from E 3 and U 4 shows the modes. A sale skips expired E, takes all 4 of U and
    // leaves 1 uncovered; a write-off takes 3 from E, then 2 from U. Taking 4 - 1e-8 from U leaves
    // 1e-8, below the tolerance, so the lot goes but its slice keeps the exact amount. A request
    // of 1e-7 itself counts as nothing, and the list comes back untouched, empty Z included.
    const Case cases[] = {
        {"sale leaves expired stock and the shortfall uncovered",
         {expired, unexpired},
         LotConsumeMode::fefoSale,
         "",
         5,
         {{"E", 3}},
         {{"U", 4}}},
        {"write-off takes expired stock first",
         {expired, unexpired},
         LotConsumeMode::expiredFirst,
         "",
         5,
         {{"U", 2}},
         {{"E", 3}, {"U", 2}}},
        {"an expired preferred lot is still taken first in a sale",
         {expired, unexpired},
         LotConsumeMode::fefoSale,
         "E",
         5,
         {{"U", 2}},
         {{"E", 3}, {"U", 2}}},
        {"a preferred id naming no lot is ignored",
         {expired, unexpired},
         LotConsumeMode::fefoSale,
         "nope",
         1,
         {{"E", 3}, {"U", 3}},
         {{"U", 1}}},
        {"an empty preferred lot is ignored and dropped",
         {emptyLot, unexpired},
         LotConsumeMode::fefoSale,
         "Z",
         1,
         {{"U", 3}},
         {{"U", 1}}},
        {"taking a lot's whole quantity removes it",
         {expired, unexpired},
         LotConsumeMode::fefoSale,
         "",
         4,
         {{"E", 3}},
         {{"U", 4}}},
        {"a remainder within the tolerance removes the lot",
         {unexpired},
         LotConsumeMode::fefoSale,
         "",
         4 - 1e-8,
         {},
         {{"U", 4 - 1e-8}}},
        {"a lot expiring today is still sold",
         {unexpired, today},
         LotConsumeMode::fefoSale,
         "",
         3,
         {{"U", 3}},
         {{"T", 2}, {"U", 1}}},
        {"nothing to take leaves even empty lots in place",
         {emptyLot, unexpired},
         LotConsumeMode::fefoSale,
         "",
         1e-7,
         {{"Z", 0}, {"U", 4}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LotConsumption result =
            StockLot::consumeFefoDetailed(c.lots, c.mode, QString::fromLatin1(c.preferred), c.qty, kNow);
        expectQuantities(result.lots, c.lotsAfter, "lots after");
        expectQuantities(result.consumed, c.consumed, "consumed");
    }
}

TEST(StockLotConsumption, SlicesKeepTheLotAndTheLotsKeepTheirInputOrder) {
    // A expires after B, so being the preferred lot is what puts it first: 2 come from A, then 1
    // from B, which leaves B with 4. The label follows that order too.
    StockLot batchA = lot("A", 2, at(2025, 7, 1), 0, "B-7");
    batchA.unitCost = 11.5;
    batchA.mrp = 20;
    const StockLot batchB = lot("B", 5, at(2025, 6, 15), 0, "B-6");
    const LotConsumption result =
        StockLot::consumeFefoDetailed({batchA, batchB}, LotConsumeMode::fefoSale, "A", 3, kNow);
    ASSERT_EQ(result.consumed.size(), 2);
    // Compares whole lots, so the slice must carry the cost, MRP, batch and expiry of the lot it
    // was cut from, not just its id and amount.
    EXPECT_EQ(result.consumed[0], batchA.copyWith(2));
    expectQuantities(result.lots, {{"B", 4}}, "lots after");
    EXPECT_EQ(result.batchLabel(), QStringLiteral("B-7, B-6"));
}

TEST(StockLotConsumption, BatchLabelDropsEmptyAndRepeatedBatchNumbers) {
    LotConsumption consumption;
    // Trimming has to come before the search for repeats: " B1 " becomes "B1", and the last entry
    // is then dropped as its repeat. The lots share one id, so repeats are told by batch number.
    for (const char* batch : {" B1 ", "", "B2", "B1"})
        consumption.consumed.append(lot("x", 1, std::nullopt, 0, batch));
    EXPECT_EQ(consumption.batchLabel(), QStringLiteral("B1, B2"));
    EXPECT_EQ(LotConsumption{}.batchLabel(), QString());
}

TEST(StockLotMerge, UnbatchedStockTopsUpTheOpenLotAndBatchesAreAppended) {
    StockLot open = lot("open", 3, std::nullopt, 100);
    open.unitCost = 9;
    // Without expiry but with a batch number, so not open. It stands first in the list, and the
    // top-up has to pass over it to reach the open lot.
    const StockLot batchX = lot("X", 5, std::nullopt, 50, "X");
    const QList<StockLot> lots{batchX, open};

    const QList<StockLot> merged = StockLot::addQty(lots, lot("new", 2, std::nullopt, 300));
    expectQuantities(merged, {{"X", 5}, {"open", 5}}, "unbatched");
    // The open lot keeps its own id, cost of 9 and creation time; from the incoming lot it takes
    // the quantity alone, 3 + 2 = 5.
    EXPECT_EQ(merged[1], open.copyWith(5));
    expectQuantities(lots, {{"X", 5}, {"open", 3}}, "input unchanged");

    // An expiry alone is enough to keep a lot apart from the open stock, so this one is appended.
    StockLot expiringUnbatched = lot("dated", 2, at(2025, 9, 1));
    expiringUnbatched.batchNo.clear();
    expectQuantities(StockLot::addQty(lots, expiringUnbatched), {{"X", 5}, {"open", 3}, {"dated", 2}},
                     "dated");
    expectQuantities(StockLot::addQty({batchX}, lot("new", 2, std::nullopt)), {{"X", 5}, {"new", 2}},
                     "no open lot");
    // Exactly the tolerance still counts as empty, so nothing is added.
    expectQuantities(StockLot::addQty(lots, lot("dust", 1e-7, std::nullopt)), {{"X", 5}, {"open", 3}},
                     "dust");
}

TEST(StockLotExpiry, GoesByLocalCalendarDates) {
    struct Case {
        const char* name;
        std::optional<QDateTime> expiry;
        bool expired;
        bool nearExpiry;
    };
    // The window is counted in days, not hours: 1 July is 30 days after 1 June and is near up to
    // 23:59, while 2 July 00:00, a minute later, is day 31. An expired lot is not near expiry as
    // well.
    const Case cases[] = {
        {"no expiry", std::nullopt, false, false},
        {"expires later today", at(2025, 6, 1, 23, 59), false, true},
        {"expired late yesterday", at(2025, 5, 31, 23, 59), true, false},
        {"in 30 days", at(2025, 7, 1, 23, 59), false, true},
        {"in 31 days", at(2025, 7, 2, 0, 0), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StockLot subject = lot("L", 1, c.expiry);
        EXPECT_EQ(subject.isExpired(kNow), c.expired);
        EXPECT_EQ(subject.isNearExpiry(kNow), c.nearExpiry);
    }
}

// Either sign is enough: the source "OPEN" makes a lot open in spite of its expiry, and a "RETURN"
// lot is open because it has neither batch nor expiry.
TEST(StockLotOpen, OpenBySourceOrByHavingNeitherBatchNorExpiry) {
    StockLot dated = lot("L", 1, at(2025, 9, 1));
    EXPECT_FALSE(dated.isOpen());
    dated.source = QStringLiteral("OPEN");
    EXPECT_TRUE(dated.isOpen());
    StockLot bare = lot("L", 1, std::nullopt);
    bare.source = QStringLiteral("RETURN");
    EXPECT_TRUE(bare.isOpen());
}

}  // namespace
}  // namespace morvane
