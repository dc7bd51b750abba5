// The purchase history as a person uses it: the empty lines, a search that never reloads, the
// failure with its Retry, and the list drawn at both desktop sizes.
#include "features/purchase/presentation/pages/purchase_history_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/widgets/card_list_body.h"
#include "tests/support/fake_buying_repositories.h"
#include "tests/support/fake_clock.h"
#include "tests/support/screen_png.h"

namespace morvane {
namespace {

// Wraps the fake purchase store and counts the reads of the invoice list, passing every call on
// unchanged. The tests build the history page on it, put invoices straight into the fake, and
// compare the rows, the messages and the count. This shows which actions go back to the store:
// opening, Retry and returning from a pushed page do, a search does not.
class CountingPurchases final : public PurchaseRepository {
public:
    std::expected<PurchaseInvoice, Failure> create(const PurchaseInvoice& invoice) override { return fake.create(invoice); }
    std::expected<std::vector<PurchaseInvoice>, Failure> getAll() override {
        ++loads;
        return fake.getAll();
    }
    std::expected<std::vector<SupplierPayment>, Failure> getPayments(const QString& id) override {
        return fake.getPayments(id);
    }
    std::expected<std::vector<SupplierPayment>, Failure> getAllPayments() override { return fake.getAllPayments(); }
    std::expected<SupplierPayment, Failure> collectAgainstDues(const QString& id, double amount, const QString& mode,
                                                               const QString& note) override {
        return fake.collectAgainstDues(id, amount, mode, note);
    }
    test::FakePurchaseRepository fake;
    int loads = 0;
};

TEST(PurchaseHistoryScreen, SearchesWithoutReloadingAndSaysWhyTheListIsEmpty) {
    test::FakeClock clock;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.nowMs());
    CountingPurchases purchases;
    {
        // The page is never shown: its constructor loads at once, so the label is there to be
        // read. The block ends its life before invoices are added.
        PurchaseHistoryPage empty({.purchases = purchases, .clock = clock, .navigation = {}});
        EXPECT_EQ(empty.findChild<QLabel*>("purchase_history_empty")->text(), QStringLiteral("No purchase invoices yet"));
    }
    const char* suppliers[] = {"Metro Traders", "Zenith Foods", "Agarwal Wholesale", "Sharma & Sons"};
    // Twelve invoices, three days apart going back from today, with the four suppliers taking
    // turns, so each supplier has exactly three.
    for (int i = 0; i < 12; ++i) {
        PurchaseInvoice invoice{.id = QString::number(i),
                                .invoiceNo = QStringLiteral("PUR-2026%1").arg(i, 3, 10, QLatin1Char('0')),
                                .supplierName = suppliers[i % 4],
                                .date = QDateTime(now.date().addDays(-i * 3), QTime(0, 0)),
                                .lines = std::vector<PurchaseLine>(static_cast<std::size_t>(1 + i % 5)),
                                .subtotal = 1000.0 + i * 137.5,
                                .paymentMode = i % 3 ? "cash" : "credit"};
        // Every third invoice is on credit with half still due: number 3 comes to 1000 + 3 × 137.5
        // = 1412.50, of which 706.25 is due and 706.25 paid.
        invoice.dueAmount = i % 3 ? 0 : invoice.subtotal / 2;
        invoice.paidAmount = invoice.subtotal - invoice.dueAmount;
        purchases.fake.invoices.push_back(invoice);
    }
    // The empty page above has already read the list once, so the count starts again for the page
    // under test.
    purchases.loads = 0;
    PurchaseHistoryPage page({.purchases = purchases, .clock = clock, .navigation = {}});
    page.resize(1440, 900);
    page.show();
    EXPECT_EQ(page.body().model().rowCount(), 12);
    test::saveScreenPng(page, "purchase_screens", "purchase_history_1440");
    test::saveScreenPng(page, "purchase_screens", "purchase_history_1280", QSize(1280, 800));

    // Numbers 1, 5 and 9 are from Zenith Foods, and the search finds them whatever the case.
    QTest::keyClicks(page.findChild<QLineEdit*>("purchase_history_search"), "ZENITH");
    EXPECT_EQ(page.body().model().rowCount(), 3);
    // The field is not cleared, so it now reads "ZENITHxyz" and matches nothing. The message must
    // differ from that of a shop with no invoices.
    QTest::keyClicks(page.findChild<QLineEdit*>("purchase_history_search"), "xyz");
    EXPECT_EQ(page.findChild<QLabel*>("purchase_history_empty")->text(), QStringLiteral("No purchases match your search"));
    // The one read is the constructor's; none of the keys typed above caused another.
    EXPECT_EQ(purchases.loads, 1);

    purchases.fake.failure = QStringLiteral("Box purchase_invoices is not open");
    // A failing store still gives a usable page, with the store's own message and a Retry in place
    // of the rows.
    PurchaseHistoryPage failed({.purchases = purchases, .clock = clock, .navigation = {}});
    EXPECT_EQ(failed.findChild<QLabel*>("purchase_history_error")->text(), *purchases.fake.failure);
    // With the failure lifted, Retry on the same page must bring all twelve rows.
    purchases.fake.failure.reset();
    QTest::mouseClick(failed.findChild<QPushButton*>("purchase_history_retry"), Qt::LeftButton);
    EXPECT_EQ(failed.body().model().rowCount(), 12);
}

// The side navigation's Purchases opens this list: the buying side must start from here too.
TEST(PurchaseHistoryScreen, OpensANewPurchaseAndTheSuppliersAndShowsWhatWasEnteredThere) {
    test::FakeClock clock;
    CountingPurchases purchases;
    QStringList pushed;
    // Both this and pushed are captured by reference in the page's navigation, so they are
    // declared before the page and outlive it.
    std::function<void()> closed;
    PurchaseHistoryPage page({.purchases = purchases,
                              .clock = clock,
                              .navigation = {.push = [&](const QString& location, std::any, std::function<void()> onClosed) {
                                  pushed << location;
                                  // Nothing is opened. The callback is kept so the test can choose
                                  // when the pushed page closes.
                                  closed = std::move(onClosed);
                              }}});
    page.resize(1180, 800);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto* entry = page.findChild<QPushButton*>("purchase_history_new");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "New purchase");
    EXPECT_TRUE(entry->isVisible());
    QTest::mouseClick(entry, Qt::LeftButton);
    EXPECT_EQ(pushed, QStringList{"/purchases/new"});

    // The invoice goes straight into the store without the page being told, so the row can only
    // appear through a reload.
    purchases.fake.invoices.push_back({.id = "1", .invoiceNo = "W-118", .supplierName = "Wagh Traders",
                                       .date = QDateTime::fromMSecsSinceEpoch(clock.nowMs()), .subtotal = 440});
    // Calling an empty std::function throws, so the test first makes sure that the click handed
    // one over.
    ASSERT_TRUE(closed);
    closed();  // back from the entry screen
    EXPECT_EQ(page.body().model().rowCount(), 1);

    auto* suppliers = page.findChild<QPushButton*>("purchase_history_suppliers");
    ASSERT_NE(suppliers, nullptr);
    EXPECT_TRUE(suppliers->isVisible());
    QTest::mouseClick(suppliers, Qt::LeftButton);
    EXPECT_EQ(pushed, (QStringList{"/purchases/new", "/suppliers"}));
}

}  // namespace
}  // namespace morvane
