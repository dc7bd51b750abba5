// The look-ups and summaries kept beside the bills, held against the bills themselves: after a
// random run of sales, edits, voids, returns, collections and deletions with restarts between
// them, after damage to the kept boxes, and after a save that failed at any one of its writes.
#include "features/order/data/bill_summaries.h"

#include <gtest/gtest.h>

#include <QMap>

#include <random>

#include "core/utils/phone_number.h"
#include "features/customer/domain/customer_ledger_summary.h"
#include "features/order/data/customer_dues_index.h"
#include "features/order/domain/top_sellers.h"
#include "tests/support/order_test_shop.h"

namespace morvane {
namespace {

constexpr std::int64_t kDayMs = 86'400'000;

// Leaves discount, returned quantity and picture at their defaults; a test that needs them sets
// them on the line afterwards. An empty `productId` makes an item sold without a product, which
// the item sales then know by its name and the list-price sales leave out.
BillLineItem lineOf(const QString& productId, const QString& name, double price, double qty) {
    return {.productId = productId, .name = name, .price = price, .quantity = qty};
}

// Every figure the summaries keep, worked out again from every stored bill.
void expectAgreeWithTheBills(test::OrderTestShop& shop) {
    // The bills themselves are the yardstick: each figure below is added up afresh from this list
    // and compared with what `box` answers from the summaries.
    const QList<Bill> bills = shop.allBills();
    BillBox box = shop.bills();

    QMap<QString, std::vector<Bill>> byMobile;
    // Grouped by match key and not by the text typed, so "9876543210" and "+91 98765 43210" fall
    // to one customer. A bill whose mobile gives no key belongs to nobody's dues and is left out.
    for (const Bill& bill : bills)
        if (const QString key = PhoneNumber::key(bill.customerMobile); !key.isEmpty()) byMobile[key].push_back(bill);
    for (auto mobile = byMobile.cbegin(); mobile != byMobile.cend(); ++mobile) {
        SCOPED_TRACE(mobile.key().toStdString());
        const CustomerBillDues kept = box.duesOf(mobile.key());
        // Both sides get an opening due of 0, so only what came from bills is compared.
        const CustomerLedgerSummary expected = CustomerLedgerSummary::fromBills(mobile.value(), 0);
        const CustomerLedgerSummary found = CustomerLedgerSummary::fromDues(kept, 0);
        // A tolerance is needed because the kept sums are changed write by write while the
        // expected ones are added in one pass; floating-point sums taken in a different order can
        // differ in their last digits.
        EXPECT_NEAR(found.totalBilled, expected.totalBilled, 1e-6);
        EXPECT_NEAR(found.due, expected.due, 1e-6);
        QMap<QString, double> owed;
        // What is owed is listed bill by bill. The test is for a due other than zero, not above
        // zero, so a negative due would have to be listed too, while voided and settled bills must
        // be absent.
        for (const Bill& bill : mobile.value())
            if (!bill.isVoided && bill.dueAmount != 0) owed.insert(bill.id, bill.dueAmount);
        QMap<QString, double> keptOwed;
        // Starts at the lowest value so the first bill passes whatever its time; later ones may
        // share a time with the one before but not precede it.
        std::int64_t lastMs = std::numeric_limits<std::int64_t>::min();
        for (const OwedBill& bill : kept.owed) {
            keptOwed.insert(bill.billId, bill.due);
            EXPECT_GE(bill.createdAtMs, lastMs) << "oldest first";
            lastMs = bill.createdAtMs;
        }
        // Compared exactly, unlike the sums above: each due is one bill's own amount carried over,
        // with no adding up that could shift it.
        EXPECT_EQ(keptOwed, owed);
    }

    QMap<QString, std::pair<double, double>> sold;  // key → quantity, revenue
    for (const Bill& bill : bills)
        for (const SoldLine& line : soldLinesOf(bill)) {
            sold[line.key].first += line.quantity;
            sold[line.key].second += line.revenue;
        }
    const QList<TopSellerRow> rows = box.soldItems();
    // The equal count matters as much as the loop below: the loop shows that each kept row is
    // known from the bills, and the count that no item of the bills is missing.
    EXPECT_EQ(rows.size(), sold.size());
    for (const TopSellerRow& row : rows) {
        // Must give the same key as `soldLinesOf`: the product id, or the name where the item has
        // none.
        const QString key = row.productId.isEmpty() ? row.name : row.productId;
        SCOPED_TRACE(key.toStdString());
        ASSERT_TRUE(sold.contains(key));
        EXPECT_NEAR(row.quantity, sold[key].first, 1e-6);
        EXPECT_NEAR(row.revenue, sold[key].second, 1e-6);
    }

    ListPriceSales listSales;
    for (const Bill& bill : bills)
        for (const ListPriceSaleLine& line : listPriceSaleLinesOf(bill)) {
            listSales[line.productId].quantity += line.sale.quantity;
            listSales[line.productId].revenue += line.sale.revenue;
        }
    const ListPriceSales keptListSales = box.listPriceSales();
    // Here the loop walks the expected products, so it is the count that would catch a row left
    // behind for a product no bill sells any more.
    EXPECT_EQ(keptListSales.keys().size(), listSales.size());
    for (auto product = listSales.cbegin(); product != listSales.cend(); ++product) {
        SCOPED_TRACE("at list price: " + product.key().toStdString());
        ASSERT_TRUE(keptListSales.contains(product.key()));
        EXPECT_NEAR(keptListSales[product.key()].quantity, product->quantity, 1e-6);
        EXPECT_NEAR(keptListSales[product.key()].revenue, product->revenue, 1e-6);
    }

    for (const Bill& bill : bills) {
        SCOPED_TRACE(bill.id.toStdString());
        bool numbered = false;
        // Several bills may carry one number, since the random edits draw theirs from only 1000,
        // so the bill is looked for by id among all that are found. Voided bills are in the list
        // as well and must still be found.
        for (const auto& found : box.numbered(bill.billNo)) numbered = numbered || found->id == bill.id;
        EXPECT_TRUE(numbered) << "not found by its number";
        if (PhoneNumber::key(bill.customerMobile).isEmpty()) continue;
        bool ofMobile = false;
        // The limit is far above the number of bills any test here stores, so a bill that is not
        // found is missing from the look-up and not merely cut off by the limit.
        for (const auto& found : box.ofMobile(bill.customerMobile, 10'000)) ofMobile = ofMobile || found->id == bill.id;
        EXPECT_TRUE(ofMobile) << "not found by its mobile";
    }
}

class BillSummariesTest : public ::testing::Test {
protected:
    BillSummariesTest() { shop.stock().tracksStock = false; }

    test::OrderTestShop shop;
};

TEST_F(BillSummariesTest, ARandomRunOfEveryKindOfWriteLeavesThemAgreeingWithTheBills) {
    const unsigned seed = 41;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // Gives 0 to n - 1, so n must be above zero. The seed is fixed and shown in a failure's trace
    // together with the step, so a failing run can be repeated.
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    // One number typed several ways, a landline, no mobile at all.
    const QString mobiles[] = {"9876543210", "+91 98765 43210", "098765-43210", "9123456789", "020 2567 1234", ""};
    // The empty id gives lines sold without a product, which all go by the name "Custom".
    const QString products[] = {"tea", "salt", "", "rice"};
    QStringList sales;
    int sold = 0;
    for (int step = 0; step < 160; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        // Moves on by at least a minute, so no two sales share a creation time, and by up to two
        // days more, so the bills spread over many days.
        shop.stock().clock.advance(pick(3) * kDayMs + 60'000);
        // Until there is a sale the step has to be one, because the other kinds pick from `sales`,
        // which must not be empty. After that, three draws in eight are sales and each other kind
        // has one.
        const int kind = sales.isEmpty() ? 0 : pick(8);
        if (kind <= 2) {  // a sale, partly on credit
            Bill bill{.id = QStringLiteral("s%1").arg(++sold),
                      .billNo = QStringLiteral("INV-%1").arg(sold, 4, 10, QChar('0')),
                      .createdAt = QDateTime::fromMSecsSinceEpoch(shop.stock().clock.nowMs()),
                      .customerMobile = mobiles[pick(6)]};
            // `pick(3)` is drawn again at every turn, so a bill gets one to three lines: n = 0
            // always passes, n = 1 passes on a draw of 1 or 2, n = 2 only on a 2, and n = 3 never.
            for (int n = 0; n <= pick(3); ++n) {
                const QString product = products[pick(4)];
                bill.items.append(lineOf(product, product.isEmpty() ? QStringLiteral("Custom") : product, 10 + pick(5), 1 + pick(3)));
            }
            for (const BillLineItem& line : bill.items) bill.total += line.price * line.quantity;
            // About half the bills are paid in full; the others owe the whole total, a half or a
            // third of it. A total of 60 can leave 60, 30 or 20 due.
            bill.dueAmount = pick(2) ? bill.total / (1 + pick(3)) : 0;
            bill.cashAmount = bill.total - bill.dueAmount;
            ASSERT_TRUE(shop.repository().saveBill(bill));
            sales.append(bill.id);
            continue;
        }
        const QString id = sales[pick(int(sales.size()))];
        const std::optional<Bill> stored = shop.findBill(id);
        // Ids stay in `sales` after a deletion, so the one picked may no longer have a bill; such
        // a step does nothing.
        if (!stored) continue;
        switch (kind) {
            case 3: {  // an edit: another customer, another number, another time
                Bill edited = *stored;
                edited.customerMobile = mobiles[pick(6)];
                edited.billNo = QStringLiteral("INV/26-27/%1").arg(pick(1000));
                // Moving the bill back by up to four days can change its place among the
                // customer's owed bills, which have to stay oldest first. Together with the new
                // mobile and number, this makes the summaries take the bill out of its former
                // entries and not only add new ones.
                edited.createdAt = edited.createdAt.addMSecs(-pick(5) * kDayMs);
                ASSERT_TRUE(shop.repository().saveBill(edited));
                break;
            }
            case 4:
                (void)shop.repository().voidBill(id);  // a second void is refused: nothing changes
                break;
            case 5:
                (void)shop.repository().returnItems(id, {{QStringLiteral("line:0"), 1}}, QStringLiteral("cash"));
                break;
            case 6: {  // a collection settles part of the due, the bill written in place
                Bill collected = *stored;
                // Halves the due each time, 40 to 20 to 10, and moves the same amount to cash, so
                // the total stays as billed. A bill with nothing due is written again unchanged,
                // which must not alter any figure.
                const double part = collected.dueAmount / 2;
                collected.dueAmount -= part;
                collected.cashAmount += part;
                shop.store(collected);
                break;
            }
            default:  // deleted, as a pull from the server deletes it
                shop.bills().deleteKey(billKey(id));
                break;
        }
        if (pick(10) == 0) shop.restart();
    }
    // Compared before the restart as well as after it: an open makes the summaries again when
    // their check disagrees with the bills, which could hide what the writes since the last open
    // got wrong. The second comparison covers what is read back from disk.
    expectAgreeWithTheBills(shop);
    shop.restart();
    expectAgreeWithTheBills(shop);
    EXPECT_TRUE(shop.bills().summaries().agreeWith(BillIdPrint::of(shop.bills().bills()))) << "left for a rebuild";
}

TEST_F(BillSummariesTest, ACustomersDuesCountOnlyTheBillsOfTheirPhoneKeyHoweverItWasTyped) {
    const struct {
        const char* mobile;
        double total, due;
        bool voided;
    } bills[] = {{"+91 98765 43210", 500, 200, false}, {"098765-43210", 300, 100, false}, {"9876543211", 900, 900, false},
                 {"", 50, 50, false},                  {"9876543210", 70, 70, true},     {"020 2567 1234", 40, 40, false}};
    int n = 0;
    // Members in braces are evaluated in order, so `++n` in the id comes before the number uses
    // `n`: the first bill is "b1" with "INV-1".
    for (const auto& bill : bills)
        shop.store({.id = QStringLiteral("b%1").arg(++n), .billNo = QStringLiteral("INV-%1").arg(n), .total = bill.total,
                    .dueAmount = bill.due, .isVoided = bill.voided, .customerMobile = bill.mobile});
    // The first case takes the bills of 500 and 300 and leaves out the voided 70 and the number
    // that differs in its last digit: 800 billed, 300 due, 500 paid. An opening due of 20 raises
    // the due to 320 and lowers the paid to 480. With no bills, an opening due of 30 leaves the
    // paid at 0, not at -30. The blank mobile must not pick up the bill of 50 stored without one.
    const struct {
        const char* name;
        const char* mobile;
        double openingDue;
        double totalBilled, paid, due;
    } cases[] = {
        {"one number typed three ways", "9876543210", 0, 800, 500, 300},
        {"with an opening due", "919876543210", 20, 800, 480, 320},
        {"a landline matches itself apart from spaces", "02025671234", 0, 40, 0, 40},
        {"a blank mobile looks at no bill", "   ", 30, 0, 0, 30},
        {"an unknown number has only its opening due", "9000000000", 12, 0, 0, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CustomerLedgerSummary summary = CustomerLedgerSummary::fromDues(shop.bills().duesOf(c.mobile), c.openingDue);
        EXPECT_DOUBLE_EQ(summary.totalBilled, c.totalBilled);
        EXPECT_DOUBLE_EQ(summary.paid, c.paid);
        EXPECT_DOUBLE_EQ(summary.due, c.due);
    }
}

TEST_F(BillSummariesTest, ItemSalesMergeByProductAndByNameAndACreditNoteTakesItsLinesOff) {
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(shop.stock().clock.nowMs());
    // Dated 400 days back to show that item sales have no time limit.
    Bill older{.id = "old", .billNo = "INV-1", .createdAt = now.addDays(-400),
               .items = {lineOf("p1", "Chai", 20, 3), lineOf({}, "Loose sugar", 40, 0.5), lineOf({}, "Ice", 5, 1)}};
    older.items[0].imagePath = QStringLiteral("/pics/chai.jpg");
    Bill newer{.id = "new", .billNo = "INV-2", .createdAt = now,
               .items = {lineOf("p1", "Chai new name", 20, 1), lineOf("p1", "Chai new name", 20, 2),
                         lineOf({}, "Loose sugar", 40, 1.5)}};
    newer.items[1].discountPercent = 50;
    newer.items[1].imagePath = QStringLiteral("  ");
    shop.store(older);
    shop.store(newer);
    // The note's line holds a plain quantity of 2; being on a credit note is what makes it count
    // as minus 2 pieces and minus 40 in revenue.
    Bill note{.id = "cn-1", .billNo = "CN-INV-2-01", .createdAt = now, .items = {lineOf("p1", "Chai new name", 20, 2)},
              .total = -40, .notes = QStringLiteral("CREDIT_NOTE for INV-2")};
    shop.store(note);

    const QList<TopSellerRow> ranked = rankTopSellers(shop.bills().soldItems(), 50);
    ASSERT_EQ(ranked.size(), 3);
    // Quantity is 3 + 1 + 2 - 2 = 4. Revenue is 60 from the older bill, 20 at full price and 20 at
    // half price, less the 40 returned, so 60. It ranks above the sugar, which brought in 80,
    // because rows are ranked by quantity.
    EXPECT_EQ(ranked[0], (TopSellerRow{.productId = "p1", .name = "Chai new name", .quantity = 4,
                                       .revenue = 60 + 20 + 2 * 10 - 40, .imagePath = "/pics/chai.jpg"}))
        << "a blank picture keeps the one seen; the return comes off";
    EXPECT_EQ(ranked[1], (TopSellerRow{.productId = "", .name = "Loose sugar", .quantity = 2, .revenue = 80}));
    EXPECT_EQ(ranked[2], (TopSellerRow{.productId = "", .name = "Ice", .quantity = 1, .revenue = 5}));
    EXPECT_EQ(totalQuantityOf(shop.bills().soldItems()), 7);

    // A voided bill counts for nothing; an item no counted bill holds is gone.
    older.isVoided = true;
    shop.store(older);
    const QList<TopSellerRow> after = rankTopSellers(shop.bills().soldItems(), 50);
    // Without the older bill the ice has no sale left and its row goes. Sugar keeps 1.5 and leads;
    // the tea has 1 + 2 - 2 = 1.
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0].name, "Loose sugar");
    EXPECT_EQ(after[1].quantity, 1);
}

TEST_F(BillSummariesTest, ListPriceSalesCountWhatIsLeftAfterReturnsAtTheUndiscountedPrice) {
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(shop.stock().clock.nowMs());
    Bill discounted{.id = "a", .billNo = "INV-1", .createdAt = now,
                    .items = {lineOf("P1", "Tikka", 150, 3), lineOf({}, "Custom", 99, 1), lineOf("P2", "Soup", 90, 0.5)}};
    discounted.items[0].discountPercent = 50;
    shop.store(discounted);
    shop.store({.id = "v", .billNo = "INV-2", .createdAt = now, .items = {lineOf("P1", "Tikka", 150, 10)},
                .isVoided = true});
    Bill returnedInFull{.id = "r", .billNo = "INV-3", .createdAt = now, .items = {lineOf("P2", "Soup", 90, 2)}};
    returnedInFull.items[0].returnedQty = 2;
    shop.store(returnedInFull);
    ASSERT_TRUE(shop.repository().returnItems("a", {{QStringLiteral("line:0"), 1}}, QStringLiteral("cash")));
    // P1 sold 3 and had 1 returned, so 2 at the list price of 150 give 300, the 50 percent
    // discount ignored. The return is already in the sale's own line; taking the credit note off
    // too would leave 1. P2 has only the half portion, 45, as the other bill of it was returned in
    // full.
    EXPECT_EQ(shop.bills().listPriceSales(), (ListPriceSales{{"P1", {.quantity = 2, .revenue = 300}},
                                                             {"P2", {.quantity = 0.5, .revenue = 45}}}))
        << "the credit note of the return is no sale";

    // Read again from the shop, since the return has changed the stored bill since `discounted`
    // was built. The credit note still stands after the void and must not leave a row of its own.
    Bill voided = shop.bill("a");
    voided.isVoided = true;
    shop.store(voided);
    EXPECT_TRUE(shop.bills().listPriceSales().isEmpty()) << "no row is left of a product no bill sells";
}

TEST_F(BillSummariesTest, DamageToTheKeptBoxesIsMadeGoodFromTheBillsAtOpen) {
    // Returns a copy, but copies name the same boxes, so damage done through it reaches the shop's
    // own. It is fetched at each call, as the shop restarts between the cases.
    const auto raw = [this] { return shop.bills().summaries(); };
    // Drops the integer keys from `from` up to but not including `to`. The box also has the text
    // key "check", so `isInt` is asked before `asInt`; the check itself stays, and only the
    // entries it vouches for are lost.
    const auto dropKeysFrom = [](stowbox::LazyBox<stowbox::Value> box, std::uint32_t from, std::uint32_t to) {
        for (const stowbox::Key& key : box.keys())
            if (key.isInt() && key.asInt() >= from && key.asInt() < to) box.deleteKey(key);
    };
    const struct {
        const char* name;
        std::function<void()> damage;
    } cases[] = {
        {"both kept boxes gone", [&] {
             raw().kept().impl()->deleteFromDisk();
             raw().sold().impl()->deleteFromDisk();
         }},
        {"the check lost", [&] { stowbox::LazyBox<stowbox::Value>(raw().kept()).deleteKey("check"); }},
        {"a customer's dues lost",
         [&] { dropKeysFrom(raw().kept(), CustomerDuesEdit::kBase, CustomerDuesEdit::kBase + CustomerDuesEdit::kBuckets); }},
        {"a bucket of bill numbers lost", [&] {
             dropKeysFrom(raw().kept(), BillLookupEdit::kNumberBase,
                          BillLookupEdit::kNumberBase + BillLookupEdit::kNumberBuckets);
         }},
        {"an item's sales lost", [&] {
             stowbox::Box<stowbox::Value> sold = raw().sold();
             sold.deleteKey(sold.keys().front());
         }},
        {"a product's list-price sales lost", [&] {
             stowbox::Box<stowbox::Value> listSales = raw().listSales();
             listSales.deleteKey(listSales.keys().front());
         }},
        {"the summaries kept before list-price sales", [&] {
             // Puts the check back one number shorter and removes the list-price box, the state of
             // a shop whose summaries did not yet include those sales.
             stowbox::LazyBox<stowbox::Value> kept = raw().kept();
             stowbox::IntList check = kept.get("check")->as<stowbox::IntList>();
             check.pop_back();
             kept.put("check", std::move(check));
             raw().listSales().impl()->deleteFromDisk();
         }},
        {"a bill stored, its summaries lost", [&] {
             // Written straight into the bills' box, past `BillBox`, so nothing brings the
             // summaries up to date: the box then holds three bills while the check counts two.
             stowbox::LazyBox<BillModel>(shop.bills().bills())
                 .put("late", std::make_shared<BillModel>(BillModel::fromEntity(
                                  {.id = "late", .billNo = "INV-9", .createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000),
                                   .items = {lineOf("p9", "Late", 5, 1)}, .total = 5,
                                   .dueAmount = 5, .customerMobile = "9876543210"})));
         }},
    };
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(shop.stock().clock.nowMs());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shop.bills().clear();
        // The two bills give each kept box something to lose: a product with a due, and a cake
        // without a product id. The list-price box gets its only row from the tea, and `front()`
        // in the damage above relies on there being one.
        shop.store({.id = "a", .billNo = "INV-1", .createdAt = now, .items = {lineOf("p1", "Tea", 10, 2)}, .total = 20,
                    .dueAmount = 20, .customerMobile = "9876543210"});
        shop.store({.id = "b", .billNo = "INV-2", .createdAt = now, .items = {lineOf({}, "Cake", 30, 1)}, .total = 30,
                    .customerMobile = "9123456789"});
        c.damage();
        shop.restart();
        EXPECT_TRUE(shop.bills().summaries().agreeWith(BillIdPrint::of(shop.bills().bills())));
        expectAgreeWithTheBills(shop);
    }
}

// Every save writes the stamp, the bill, the index by day and the summaries, and a rewrite of a
// stored bill first marks the summaries in doubt: whichever of these writes fails, the next start
// finds the summaries agreeing with the bills that stand.
TEST(BillSummariesAtAFailedWrite, EverySaveLeavesThemAgreeingWithTheBillsAfterARestart) {
    // The stored bill has its whole total due and four pieces on one line, so voiding it,
    // returning a piece or moving it to another customer each changes the dues or the item sales.
    const auto seed = [](test::OrderTestShop& shop) {
        shop.stock().tracksStock = false;
        shop.store({.id = "a", .billNo = "INV-1", .createdAt = QDateTime::fromMSecsSinceEpoch(shop.stock().clock.nowMs()),
                    .items = {lineOf("p1", "Tea", 10, 4)}, .total = 40, .dueAmount = 40, .customerMobile = "9876543210"});
    };
    // The results are ignored because a failed write may make the save itself fail. What is
    // checked is not whether the save went through, but that the summaries match whichever bills
    // were left.
    const std::function<void(test::OrderTestShop&)> saves[] = {
        [](test::OrderTestShop& shop) {  // a new sale on credit
            (void)shop.repository().saveBill({.id = "n", .billNo = "INV-2",
                                              .createdAt = QDateTime::fromMSecsSinceEpoch(shop.stock().clock.nowMs()),
                                              .items = {lineOf("p2", "Salt", 5, 2)}, .total = 10, .dueAmount = 10,
                                              .customerMobile = "9876543210"});
        },
        [](test::OrderTestShop& shop) { (void)shop.repository().voidBill("a"); },
        [](test::OrderTestShop& shop) {
            (void)shop.repository().returnItems("a", {{QStringLiteral("line:0"), 1}}, QStringLiteral("credit"));
        },
        [](test::OrderTestShop& shop) {  // the same bill moved to another customer
            Bill edited = shop.bill("a");
            // The 40 due has to leave one customer and reach the other; a half-done change would
            // show it under both or under neither.
            edited.customerMobile = QStringLiteral("9123456789");
            (void)shop.repository().saveBill(edited);
        },
    };
    for (const auto& save : saves)
        test::forEachFailingWrite(seed, [&save](test::OrderTestShop& shop) {
            save(shop);
            // The restart comes before the checks because a failed write may leave the summaries
            // in doubt or behind the bills until the next open makes them again.
            shop.restart();
            EXPECT_TRUE(shop.bills().summaries().agreeWith(BillIdPrint::of(shop.bills().bills())));
            expectAgreeWithTheBills(shop);
        });
}

}  // namespace
}  // namespace morvane
