// The bills' look-ups made again after an update, off the screen thread: the same as a rebuild in
// place, every bill written meanwhile counted once, readers told to wait, and a stop mid-way
// leaving them to be made at the next start.
#include "features/order/data/bill_summaries_rebuild.h"

#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "features/order/data/bill_writer.h"
#include "features/order/domain/credit_note.h"
#include "features/order/domain/top_sellers.h"
#include "tests/support/order_test_shop.h"

namespace morvane {
namespace {

using stowbox::Key;
using stowbox::Value;

// What the three kept boxes hold, entry by entry in key order.
struct Kept {
    std::vector<std::pair<Key, Value>> kept, sold, listSales;
    bool operator==(const Kept&) const = default;

    static Kept of(const BillSummaries& summaries) {
        Kept out;
        for (const Key& key : summaries.kept().keys()) out.kept.emplace_back(key, *summaries.kept().get(key));
        for (const Key& key : summaries.sold().keys()) out.sold.emplace_back(key, *summaries.sold().get(key));
        for (const Key& key : summaries.listSales().keys()) out.listSales.emplace_back(key, *summaries.listSales().get(key));
        return out;
    }
};

// What the readers answer: each customer's dues, every item's sales and the list-price sales.
struct Figures {
    std::vector<CustomerBillDues> dues;
    std::map<QString, std::pair<double, double>> sold;
    ListPriceSales listSales;
    bool operator==(const Figures&) const = default;

    static Figures of(BillBox bills) {
        Figures out;
        for (int n = 0; n < 5; ++n) out.dues.push_back(bills.duesOf(QStringLiteral("98765432%1").arg(10 + n)));
        out.dues.push_back(bills.duesOf(QStringLiteral("9123456789")));
        for (const TopSellerRow& row : bills.soldItems()) out.sold[row.productId] = {row.quantity, row.revenue};
        out.listSales = bills.listPriceSales();
        return out;
    }
};

class BillSummariesRebuildTest : public ::testing::Test {
protected:
    BillSummariesRebuildTest() {
        shop.stock().tracksStock = false;
        for (int n = 1; n <= 300; ++n) save(n, n % 7 == 0 ? 40 : 0);
        shop.stock().clock.setNowMs(1'700'000'000'000 + 400 * 60'000LL);
    }

    // A sale of tea and salt to one of five customers, `due` of it on credit.
    Bill save(int n, double due = 0) {
        Bill bill{.id = QStringLiteral("s%1").arg(n),
                  .billNo = QStringLiteral("INV-%1").arg(n, 4, 10, QChar('0')),
                  .createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + n * 60'000LL),
                  .customerMobile = QStringLiteral("98765432%1").arg(10 + n % 5)};
        bill.items = {{.productId = "tea", .name = "Tea", .price = 10, .quantity = double(1 + n % 3)},
                      {.productId = "salt", .name = "Salt", .price = 20, .quantity = 1}};
        bill.total = 10 * (1 + n % 3) + 20;
        bill.dueAmount = due;
        bill.cashAmount = bill.total - due;
        EXPECT_TRUE(shop.repository().saveBill(bill));
        return bill;
    }
    // As an update that keeps something new beside the bills leaves them at open; `beforeTheWindow`
    // is what the start writes before the window shows and the making begins.
    std::unique_ptr<BillSummariesRebuild> started(const std::function<void()>& beforeTheWindow = {}) {
        BillSummaries summaries = shop.bills().summaries();
        summaries.markToBeMade();
        if (beforeTheWindow) beforeTheWindow();
        auto rebuild = std::make_unique<BillSummariesRebuild>(shop.bills().bills(), shop.bills().summaries());
        rebuild->start();
        EXPECT_TRUE(rebuild->running());
        return rebuild;
    }
    bool finish(BillSummariesRebuild& rebuild) {
        return QTest::qWaitFor([&] { return !rebuild.running(); }, 30'000);
    }
    bool agree() { return shop.bills().summaries().agreeWith(BillIdPrint::of(shop.bills().bills())); }

    test::OrderTestShop shop;
};

TEST_F(BillSummariesRebuildTest, MakesWhatARebuildInPlaceMakes) {
    const std::unique_ptr<BillSummariesRebuild> rebuild = started();
    ASSERT_TRUE(finish(*rebuild));
    ASSERT_TRUE(agree());
    const Kept made = Kept::of(shop.bills().summaries());
    BillSummaries(shop.bills().summaries()).rebuild(shop.bills().bills());
    EXPECT_EQ(made, Kept::of(shop.bills().summaries()));
}

TEST_F(BillSummariesRebuildTest, BillsWrittenWhileTheBillsAreReadAreCountedOnce) {
    const std::unique_ptr<BillSummariesRebuild> rebuild = started();
    // Taken after the snapshot: a new bill, an edit of one the snapshot holds, a deletion.
    save(301, 55);
    Bill edited = shop.bill(QStringLiteral("s10"));
    edited.customerMobile = QStringLiteral("9123456789");
    edited.billNo = QStringLiteral("INV/26-27/0010");
    ASSERT_TRUE(shop.repository().saveBill(edited));
    shop.bills().deleteKey(billKey(QStringLiteral("s20")));
    ASSERT_TRUE(finish(*rebuild));
    ASSERT_TRUE(agree());

    // The same figures as a rebuild in place, though bills taken in later sit later in their lists.
    const Figures made = Figures::of(shop.bills());
    BillSummaries(shop.bills().summaries()).rebuild(shop.bills().bills());
    EXPECT_EQ(made, Figures::of(shop.bills()));
    EXPECT_EQ(shop.bills().numbered(QStringLiteral("INV-0301")).size(), 1u);
    EXPECT_TRUE(shop.bills().numbered(QStringLiteral("INV-0020")).empty());
    EXPECT_EQ(shop.bills().ofMobile(QStringLiteral("9123456789"), 10).size(), 1u);
    double tea = 0;
    for (const TopSellerRow& row : shop.bills().soldItems())
        if (row.productId == QLatin1String("tea")) tea = row.quantity;
    double expected = 0;
    for (const Bill& bill : shop.allBills())
        for (const BillLineItem& line : bill.items)
            if (line.productId == QLatin1String("tea")) expected += line.quantity;
    EXPECT_DOUBLE_EQ(tea, expected);
}

// A sale that a crash cut short is finished before the window shows, after the open marked the
// look-ups to be made: the reading takes it in, and it is not noted a second time.
TEST_F(BillSummariesRebuildTest, ABillWrittenBeforeTheMakingBeginsIsCountedOnce) {
    const std::unique_ptr<BillSummariesRebuild> rebuild = started([this] { save(301, 55); });
    ASSERT_TRUE(finish(*rebuild));
    ASSERT_TRUE(agree());
    const Figures made = Figures::of(shop.bills());
    BillSummaries(shop.bills().summaries()).rebuild(shop.bills().bills());
    EXPECT_EQ(made, Figures::of(shop.bills()));
    EXPECT_EQ(shop.bills().numbered(QStringLiteral("INV-0301")).size(), 1u);
}

TEST_F(BillSummariesRebuildTest, ReadersAreToldToWaitAndReturnsStillNumberTheirCreditNotesApart) {
    const std::unique_ptr<BillSummariesRebuild> rebuild = started();
    EXPECT_FALSE(shop.bills().lookupsReady());
    const auto found = shop.repository().findBills(QStringLiteral("INV-0007"), 10);
    ASSERT_FALSE(found);
    EXPECT_TRUE(found.error().message.startsWith(QLatin1String("Bill look-ups are being prepared")));
    EXPECT_FALSE(shop.repository().duesOf(QStringLiteral("9876543212")));
    EXPECT_FALSE(shop.repository().soldItems());
    EXPECT_FALSE(shop.repository().listPriceSales());
    // A return numbers its credit note from the bills since its sale meanwhile.
    ASSERT_TRUE(shop.repository().returnItems(QStringLiteral("s7"), {{QStringLiteral("line:0"), 1}},
                                              QStringLiteral("cash")));
    ASSERT_TRUE(shop.repository().returnItems(QStringLiteral("s7"), {{QStringLiteral("line:1"), 1}},
                                              QStringLiteral("cash")));
    ASSERT_TRUE(finish(*rebuild));
    EXPECT_TRUE(shop.repository().findBills(QStringLiteral("INV-0007"), 10));
    QSet<QString> creditNos;
    for (const Bill& bill : shop.allBills())
        if (bill.id.startsWith(QLatin1String(kCreditNoteIdPrefix))) creditNos.insert(bill.billNo);
    EXPECT_EQ(creditNos.size(), 2) << "two returns, two numbers";
}

TEST_F(BillSummariesRebuildTest, AStopMidWayLeavesThemToBeMadeAtTheNextStart) {
    {
        const std::unique_ptr<BillSummariesRebuild> rebuild = started();
        save(301);
    }
    EXPECT_FALSE(agree());
    shop.restart();
    EXPECT_TRUE(agree()) << "made again at the open";
    EXPECT_EQ(shop.bills().numbered(QStringLiteral("INV-0301")).size(), 1u);
}

}  // namespace
}  // namespace morvane
