// Purchases over the real stock writer in a temporary folder: an invoice and its stock land as one
// unit whatever fails or stops in between, a retry never posts a line twice, and supplier payments
// pay the oldest invoices down together with their payment record.
#include "features/purchase/data/purchase_repository_impl.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

#include "features/inventory/data/stock_journal.h"
#include "features/purchase/data/supplier_payment_model_adapter.h"
#include "stowbox/testing/fault_injecting_file_system.h"
#include "tests/support/refusing_inventory.h"
#include "tests/support/stock_test_shop.h"

namespace morvane {
namespace {

using Disk = stowbox::FaultInjectingFileSystem;

QDateTime day(int d) {
    return QDateTime(QDate(2026, 5, d), QTime(0, 0));
}

// The stock writer and the purchase store over one temporary folder, restartable.
class PurchaseShop {
    // Opened by the stock shop at each of its starts, so made before it.
    std::optional<stowbox::Box<SupplierPaymentModel>> m_payments;

public:
    // The callback runs at each start of the stock shop, so the adapter is registered with the new
    // engine and m_payments is replaced by a box of that engine.
    PurchaseShop()
        : stock([this](test::TempStowbox& stowbox, test::StockTestShop&) {
              stowbox.engine().registerAdapter<SupplierPaymentModel>(std::make_shared<SupplierPaymentModelAdapter>());
              m_payments = stowbox.box<SupplierPaymentModel>("supplier_payments");
          }) {
        stock.store(test::StockTestShop::productOf("rice", 10, 40));
        // Soap is bought by the box and counted by the piece, 12 to a box, which lets the tests
        // see a purchased quantity and its cost being converted.
        Product box = test::StockTestShop::productOf("soap", 0, 0);
        box.purchaseUnit = "box";
        box.unitsPerPurchase = 12;
        stock.store(box);
        stock.store(test::StockTestShop::productOf("dal", 0, 0));
        reopen();
    }

    void restart(std::shared_ptr<stowbox::FileSystem> disk = nullptr) {
        // Torn down from the outside in: the repository refers to the inventory wrapper, and the
        // wrapper to the stock repository that the restart replaces.
        m_repository.reset();
        m_inventory.reset();
        stock.restart(std::move(disk));
        reopen();
    }
    // What a start does: the stock writer's journal, then the purchase journals.
    void start() {
        // The stock writer goes first because finishing an invoice counts the movements that
        // stand, and a movement cut short has to be settled before it is counted.
        stock.repository().prepareAtStart();
        ASSERT_TRUE(repository().finishInterruptedWork().has_value());
    }

    PurchaseRepositoryImpl& repository() { return *m_repository; }
    test::RefusingInventory& inventory() { return *m_inventory; }
    stowbox::Box<SupplierPaymentModel>& payments() { return *m_payments; }
    int movementsOf(const QString& productId) const {
        int count = 0;
        for (const StockMovement& movement : stock.movements()) count += movement.productId == productId ? 1 : 0;
        return count;
    }

    test::StockTestShop stock;
    int syncRequests = 0;
    QStringList activity;

private:
    void reopen() {
        // Each reopening makes a new wrapper, so a refusal set by a test is gone after a restart
        // and the interrupted invoice can be finished.
        m_inventory = std::make_unique<test::RefusingInventory>(stock.repository());
        m_repository = std::make_unique<PurchaseRepositoryImpl>(
            PurchaseRepositoryImpl::Boxes{stock.boxes().purchaseInvoices, *m_payments, stock.boxes().settings},
            PurchaseRepositoryImpl::Services{
                .syncMeta = stock.syncMeta(),
                .clock = stock.clock,
                .inventory = *m_inventory,
                .productExists = [this](const QString& id) { return stock.boxes().products.containsKey(recordKey(id)); },
                .scheduleSync = [this] { ++syncRequests; },
                .recordActivity = [this](const QString& action, const QString&, const QString& summary,
                                         const ActivityDetails&) { activity << action + " " + summary; }});
    }

    std::unique_ptr<test::RefusingInventory> m_inventory;
    std::unique_ptr<PurchaseRepositoryImpl> m_repository;
};

// The id is the same on each call, so creating this invoice twice is a retry and not a second
// purchase. The amounts agree: 10 x 46, 2.5 x 120 and 4 x 90 make 1120, of which 120 is paid and
// 1000 due.
PurchaseInvoice threeLines() {
    return {.id = "inv-1",
            .invoiceNo = "S-77",
            .supplierId = "sup-1",
            .supplierName = "Metro Traders",
            .date = day(3),
            .lines = {{.productId = "rice", .name = "Rice", .qty = 10, .unitCost = 46},
                      {.productId = "soap", .name = "Soap", .qty = 2.5, .unitCost = 120, .batchNo = "B9",
                       .expiry = day(3).addYears(1), .sellingPrice = 15, .mrp = 18},
                      {.productId = "dal", .name = "Dal", .qty = 4, .unitCost = 90, .batchNo = "D1"}},
            .subtotal = 1120,
            .paidAmount = 120,
            .dueAmount = 1000,
            .paymentMode = "cash",
            .createdAt = day(3)};
}

// The state after exactly one complete posting, however many tries it took. Rice goes from 10 to
// 20, soap gains 2.5 boxes of 12 as 30 pieces, and dal gains 4. A line posted twice would show in
// the movement count and in the stock, an unfinished one in the journal key.
void expectPostedOnce(PurchaseShop& shop) {
    EXPECT_EQ(shop.movementsOf("rice"), 1);
    EXPECT_EQ(shop.movementsOf("soap"), 1);
    EXPECT_EQ(shop.movementsOf("dal"), 1);
    EXPECT_DOUBLE_EQ(shop.stock.product("rice").stock, 20);
    EXPECT_DOUBLE_EQ(shop.stock.product("soap").stock, 30);
    EXPECT_DOUBLE_EQ(shop.stock.product("dal").stock, 4);
    EXPECT_EQ(shop.stock.boxes().purchaseInvoices.length(), 1u);
    EXPECT_FALSE(shop.stock.boxes().settings.containsKey(PurchaseEntryJournal::kKey));
}

TEST(PurchaseRepository, ARefusedLineKeepsTheInvoiceForARetryOrAStartThatPostsEachLineOnce) {
    const char* names[] = {"Rice", "Soap", "Dal"};
    // Refusing the first, second and third line in turn covers a stop before any movement, between
    // two of them and at the last.
    for (int failing = 1; failing <= 3; ++failing) {
        for (const bool retryFromScreen : {true, false}) {
            SCOPED_TRACE(testing::Message() << "line " << failing << (retryFromScreen ? ", retried" : ", restarted"));
            PurchaseShop shop;
            shop.inventory().refusal = QStringLiteral("Refused");
            shop.inventory().refuseCall = failing;
            const auto refused = shop.repository().create(threeLines());
            ASSERT_FALSE(refused.has_value());
            EXPECT_EQ(refused.error().message,
                      QStringLiteral("Invoice saved but stock update failed for %1: Refused").arg(names[failing - 1]));
            // The lines before the refused one keep their movements; they are not rolled back, and
            // the retry has to leave them alone.
            EXPECT_EQ(static_cast<int>(shop.stock.movements().size()), failing - 1);
            EXPECT_TRUE(shop.stock.boxes().settings.containsKey(PurchaseEntryJournal::kKey));
            // A purchase that is only partly posted is not yet reported as created.
            EXPECT_TRUE(shop.activity.isEmpty());

            if (retryFromScreen) {
                shop.inventory().refusal.reset();
                ASSERT_TRUE(shop.repository().create(threeLines()).has_value());
                // The list holds one entry after two calls to create, so the refused try added
                // nothing to it.
                EXPECT_EQ(shop.activity, QStringList{"created Purchase S-77 \u00b7 Metro Traders \u00b7 \u20b91120.00"});
            } else {
                // Here nobody saves the invoice again: the journal entry alone has to bring the
                // missing lines back.
                shop.restart();
                shop.start();
            }
            expectPostedOnce(shop);
        }
    }
}

TEST(PurchaseRepository, ALineWhoseProductIsGoneRefusesTheInvoiceBeforeAnythingIsWritten) {
    PurchaseShop shop;
    PurchaseInvoice invoice = threeLines();
    // The missing product is on the last line, so the two good lines ahead of it would already be
    // in stock if lines were checked one at a time while posting.
    invoice.lines[2].productId = "deleted";
    const auto refused = shop.repository().create(invoice);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message, QStringLiteral("Dal: Product not found"));
    EXPECT_TRUE(shop.stock.movements().isEmpty());
    EXPECT_EQ(shop.stock.boxes().purchaseInvoices.length(), 0u);
    EXPECT_FALSE(shop.stock.boxes().settings.containsKey(PurchaseEntryJournal::kKey));

    const auto empty = shop.repository().create({.id = "inv-2", .invoiceNo = "S-78"});
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().message, QStringLiteral("Add at least one product line"));
}

TEST(PurchaseRepository, AStopAtAnyWriteThenAStartLeavesTheWholeInvoiceOrNothing) {
    bool fired = true;
    int wholeInvoices = 0;
    // Moves the failure one write further each round and ends with the first round in which no
    // fault fires, when create has run out of writes. So each write is hit once without the test
    // knowing how many there are.
    for (std::size_t nth = 1; fired; ++nth) {
        SCOPED_TRACE(testing::Message() << "the disk stops at write " << nth);
        PurchaseShop shop;
        auto disk = std::make_shared<Disk>();
        // The shop is set up first and then moved to the faulty disk, and the fault is armed last,
        // so only the writes of create are counted.
        shop.restart(disk);
        // Persistent means that later writes fail as well, as on a disk that is gone, so the code
        // under test cannot repair anything before the restart.
        disk->failNth(Disk::Operation::Write, nth, Disk::Persistence::Persistent);
        (void)shop.repository().create(threeLines());
        fired = disk->faultsFired() > 0;
        // Restarting without the faulty disk lets the start do its recovery on one that works.
        shop.restart();
        shop.start();
        // Two outcomes are allowed: no invoice and untouched stock, or the invoice with all its
        // lines. Anything between fails in one of the branches.
        if (shop.stock.boxes().purchaseInvoices.length() == 0) {
            EXPECT_TRUE(shop.stock.movements().isEmpty());
            EXPECT_DOUBLE_EQ(shop.stock.product("rice").stock, 10);
        } else {
            ++wholeInvoices;
            expectPostedOnce(shop);
        }
    }
    // The last round has no fault and stores the whole invoice in any case. More than one
    // therefore means that at least one interrupted purchase was completed.
    EXPECT_GT(wholeInvoices, 1);
}

TEST(PurchaseRepository, APurchaseThroughTheStockWriterPostsStockLotsAndTheAverageCost) {
    PurchaseShop shop;
    ASSERT_TRUE(shop.repository().create(threeLines()).has_value());
    expectPostedOnce(shop);
    // 10 on hand at 40 and 10 bought at 46; 2.5 boxes of 12 at 120 a box are 30 pieces at 10.
    EXPECT_DOUBLE_EQ(shop.stock.product("rice").purchasePrice, 43);
    EXPECT_DOUBLE_EQ(shop.stock.product("soap").purchasePrice, 10);
    EXPECT_EQ(shop.stock.product("soap").supplierName, QStringLiteral("Metro Traders"));
    const QList<StockLot> soap = shop.stock.lots("soap");
    ASSERT_EQ(soap.size(), 1);
    EXPECT_EQ(soap[0].batchNo, QStringLiteral("B9"));
    EXPECT_EQ(soap[0].expiry, day(3).addYears(1));
    EXPECT_EQ(soap[0].source, QStringLiteral("PURCHASE"));
    // The lot is counted in pieces, 2.5 x 12, while the mrp of 18 is kept as typed and not divided
    // by the box size.
    EXPECT_DOUBLE_EQ(soap[0].qty, 30);
    EXPECT_DOUBLE_EQ(soap[0].mrp, 18);
    for (const StockMovement& movement : shop.stock.movements()) {
        EXPECT_EQ(movement.referenceNo, QStringLiteral("S-77"));
        EXPECT_EQ(movement.billId, QStringLiteral("inv-1"));
    }
    EXPECT_GE(shop.syncRequests, 1);
}

// Supplier sup-1 owes 300 on 1 May and 500 on 5 May; sup-2 owes 200.
void storeDues(PurchaseShop& shop) {
    // Each invoice starts with 50 paid, so a payment has to add to that amount and not replace it.
    const auto invoice = [](const char* id, const char* supplier, int date, double due) {
        return std::make_shared<PurchaseInvoiceModel>(PurchaseInvoiceModel::fromEntity(
            {.id = id, .invoiceNo = id, .supplierId = supplier, .supplierName = supplier, .date = day(date),
             .subtotal = due + 50, .paidAmount = 50, .dueAmount = due, .paymentMode = "credit"}));
    };
    // The newer invoice is put in before the older one, so paying in order of insertion would give
    // the wrong result.
    shop.stock.boxes().purchaseInvoices.put(recordKey("may5"), invoice("may5", "sup-1", 5, 500));
    shop.stock.boxes().purchaseInvoices.put(recordKey("may1"), invoice("may1", "sup-1", 1, 300));
    shop.stock.boxes().purchaseInvoices.put(recordKey("other"), invoice("other", "sup-2", 2, 200));
    // A due of 0.005 is below the repository's tolerance of 0.009, so sup-3 counts as owing
    // nothing.
    shop.stock.boxes().purchaseInvoices.put(recordKey("tiny"), invoice("tiny", "sup-3", 2, 0.005));
}

// For each invoice id, the due amount comes first and the paid amount second.
std::map<QString, std::pair<double, double>> duesOf(PurchaseShop& shop) {
    std::map<QString, std::pair<double, double>> dues;
    for (const auto& model : shop.stock.boxes().purchaseInvoices.values())
        dues[model->id] = {model->dueAmount, model->paidAmount};
    return dues;
}

TEST(PurchaseRepository, APaymentPaysTheOldestInvoicesFirstAndRefusesMoreThanIsOwed) {
    struct Case {
        const char* supplier;
        double amount;
        const char* failure;
        double may1Due, may5Due, recorded;
    };
    // A payment of 400 clears may1 with 300 and takes 100 off may5. The 800.009 row lies within
    // the tolerance, is accepted and is recorded as 800. The refused rows expect both invoices
    // unchanged at 300 and 500.
    const Case cases[] = {
        {"sup-1", 400, nullptr, 0, 400, 400},
        {"sup-1", 800, nullptr, 0, 0, 800},
        {"sup-1", 800.009, nullptr, 0, 0, 800},
        {"sup-1", 1000, "Amount is more than the outstanding \u20b9800.00", 300, 500, 0},
        {"sup-1", 0.009, "Enter a valid payment amount", 300, 500, 0},
        {"sup-3", 10, "No outstanding dues for this supplier", 300, 500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.supplier << " pays " << c.amount);
        PurchaseShop shop;
        storeDues(shop);
        const auto paid = shop.repository().collectAgainstDues(c.supplier, c.amount, "upi", "May dues");
        const auto dues = duesOf(shop);
        EXPECT_DOUBLE_EQ(dues.at("may1").first, c.may1Due);
        EXPECT_DOUBLE_EQ(dues.at("may5").first, c.may5Due);
        // What leaves the dues has to arrive in the paid amounts. The two invoices start with 100
        // paid and 800 due, so after a payment of 400 the paid amounts must add up to 500.
        EXPECT_DOUBLE_EQ(dues.at("may1").second + dues.at("may5").second, 100 + 800 - c.may1Due - c.may5Due);
        // Another supplier's invoice keeps its 200 due and 50 paid, whatever sup-1 pays.
        EXPECT_EQ(dues.at("other"), std::make_pair(200.0, 50.0));
        if (c.failure) {
            ASSERT_FALSE(paid.has_value());
            EXPECT_EQ(paid.error().message, QString::fromUtf8(c.failure));
            EXPECT_EQ(shop.payments().length(), 0u);
            continue;
        }
        ASSERT_TRUE(paid.has_value()) << paid.error().message.toStdString();
        EXPECT_DOUBLE_EQ(paid->amount, c.recorded);
        EXPECT_EQ(paid->invoiceId, QStringLiteral("may1"));
        EXPECT_EQ(paid->id.size(), 36);
        const auto listed = shop.repository().getPayments("sup-1");
        ASSERT_TRUE(listed.has_value());
        ASSERT_EQ(listed->size(), 1u);
        EXPECT_EQ(listed->front(), *paid);
        EXPECT_TRUE(shop.repository().getPayments("sup-2")->empty());
        // The undo entry has to be gone after a success, or the next start would find a payment to
        // undo.
        EXPECT_FALSE(shop.stock.boxes().settings.containsKey(SupplierPaymentJournal::kKey));
    }
}

TEST(PurchaseRepository, AFailedPaymentLeavesNoInvoicePaidDownWithoutItsRecord) {
    // Writes and syncs are failed separately, as data that was written may still fail to be
    // flushed.
    for (const Disk::Operation operation : {Disk::Operation::Write, Disk::Operation::Sync}) {
        bool fired = true;
        for (std::size_t nth = 1; fired; ++nth) {
            SCOPED_TRACE(testing::Message() << "failing operation " << nth);
            PurchaseShop shop;
            storeDues(shop);
            auto disk = std::make_shared<Disk>();
            // The dues are stored before the faulty disk comes in, so the count of operations
            // starts with the payment.
            shop.restart(disk);
            disk->failNth(operation, nth, Disk::Persistence::Persistent);
            const bool reported = shop.repository().collectAgainstDues("sup-1", 400, "cash", "").has_value();
            fired = disk->faultsFired() > 0;
            shop.restart();
            shop.start();
            const auto dues = duesOf(shop);
            // An exact comparison will do: the payment of 400 covers all 300 of may1, and the
            // difference is exactly zero.
            const bool paidDown = dues.at("may1").first == 0;
            // The invoices and the payment record have to agree after the restart: both changed or
            // neither.
            EXPECT_EQ(paidDown, shop.payments().length() == 1u);
            EXPECT_EQ(paidDown ? 400.0 : 500.0, dues.at("may5").first);
            // A success that was reported has to survive the restart. After a reported failure
            // either outcome is accepted, as long as the two sides agree.
            if (reported) {
                EXPECT_TRUE(paidDown);
            }
        }
    }
}

// A later payment raises the invoice's paid amount; what was paid as it came in stays as it was,
// so the reports date each rupee when it was paid.
TEST(PurchaseRepository, ThePartPaidAtEntryOutlivesLaterPaymentsAndEveryPaymentIsListed) {
    PurchaseShop shop;
    ASSERT_TRUE(shop.repository().create(threeLines()).has_value());
    ASSERT_TRUE(shop.repository().collectAgainstDues("sup-1", 600, "upi", "").has_value());
    // The payments are listed by their creation time, so the clock is moved on to give the second
    // one a later stamp and the order a definite answer.
    shop.stock.clock.advance(1000);
    ASSERT_TRUE(shop.repository().collectAgainstDues("sup-1", 400, "cash", "").has_value());
    shop.restart();
    const PurchaseInvoice stored = shop.repository().getAll()->front();
    EXPECT_EQ(std::pair(stored.paidAmount, stored.dueAmount), std::pair(1120.0, 0.0));
    // The paid amount has grown from 120 to 1120 through the two payments, while the part paid at
    // entry still reads 120 after the restart.
    EXPECT_EQ(stored.paidAtEntry, 120.0);
    const std::vector<SupplierPayment> payments = shop.repository().getAllPayments().value();
    QList<double> listed;
    for (const SupplierPayment& payment : payments) listed << payment.amount;
    EXPECT_EQ(listed, (QList<double>{400, 600}));
}

TEST(PurchaseRepository, InvoicesAreListedNewestDateFirst) {
    PurchaseShop shop;
    storeDues(shop);
    const auto all = shop.repository().getAll();
    ASSERT_TRUE(all.has_value());
    QStringList order;
    for (const PurchaseInvoice& invoice : *all) order << invoice.id;
    // Only the two ends are checked: the invoices between them share the date 2 May, and their
    // order depends on the box.
    EXPECT_EQ(order.first(), QStringLiteral("may5"));
    EXPECT_EQ(order.last(), QStringLiteral("may1"));
}

}  // namespace
}  // namespace morvane
