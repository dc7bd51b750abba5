// What the repair of an interrupted sale finds besides a plain crash: a stock change that the disk
// cut short under it, and a finished sale whose journal's deletion never reached the disk.
#include "features/billing/presentation/bloc/billing_bloc.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/data/stored_fields.h"
#include "core/sync/setting_reads.h"
#include "features/billing/data/checkout_journal.h"
#include "stowbox/testing/fault_injecting_file_system.h"
#include "tests/support/sale_test_shop.h"

namespace morvane {
namespace {

using Disk = stowbox::FaultInjectingFileSystem;

void sellTeaAndSalt(test::SaleTestShop& shop) {
    shop.add(shop.stock().product(QStringLiteral("tea")), 2);
    shop.add(shop.stock().product(QStringLiteral("salt")), 3);
    shop.complete();
}

void stockTeaAndSalt(test::SaleTestShop& shop) {
    shop.stored(QStringLiteral("tea"), 10);
    shop.stored(QStringLiteral("salt"), 10);
}

bool repair(test::SaleTestShop& shop) {
    return shop.orders().repository().checkoutJournal().recover(shop.stock().repository(), true);
}

TEST(BillingRecoveryTest, AStockChangeCutShortIsSettledBeforeTheRepairCountsWhatWasDeducted) {
    // A disk that stops writing inside the sale's stock change leaves movements that their own
    // journal undoes at the next stock change: a repair that counted them as deducted left the
    // bill standing with its stock given back.
    bool fired = true;
    for (std::size_t nth = 1; fired; ++nth) {
        SCOPED_TRACE(testing::Message() << "the disk stops at write " << nth);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        {
            auto disk = std::make_shared<Disk>();
            test::SaleTestShop shop(folder.path(), disk);
            stockTeaAndSalt(shop);
            disk->failNth(Disk::Operation::Write, nth, Disk::Persistence::Persistent);
            sellTeaAndSalt(shop);
            fired = disk->faultsFired() > 0;
        }

        test::SaleTestShop next(folder.path());
        EXPECT_TRUE(repair(next));
        ASSERT_TRUE(next.stock().repository().createMovement(
            {.productId = QStringLiteral("salt"), .type = StockMovementType::stockIn, .quantity = 1}));
        const QList<Bill> bills = next.bills();
        ASSERT_LE(bills.size(), 1);
        const double sold = bills.size();
        EXPECT_EQ(next.stock().product(QStringLiteral("tea")).stock, 10 - 2 * sold);
        EXPECT_EQ(next.stock().product(QStringLiteral("salt")).stock, 11 - 3 * sold);
    }
}

TEST(BillingRecoveryTest, AFinishedSaleWhoseJournalDeletionWasLostRepairsNothing) {
    // The save deletes its journal without a flush once the sale is on disk; a crash can bring
    // the journal back, and its replay must take or give back nothing.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        test::SaleTestShop shop(folder.path());
        stockTeaAndSalt(shop);
        QString finished;
        shop.onFlush = [&] {
            finished = settingText(shop.stock().boxes().settings.get(CheckoutJournal::kSaleKey));
        };
        sellTeaAndSalt(shop);
        ASSERT_TRUE(shop.state().billCompleted);
        ASSERT_FALSE(finished.isEmpty());
        shop.stock().boxes().settings.put(CheckoutJournal::kSaleKey, storedText(finished));
    }

    test::SaleTestShop next(folder.path());
    const qsizetype movements = next.stock().movements().size();
    EXPECT_TRUE(repair(next));
    EXPECT_EQ(next.bills().size(), 1);
    EXPECT_EQ(next.stock().movements().size(), movements);
    EXPECT_EQ(next.stock().product(QStringLiteral("tea")).stock, 8);
    EXPECT_EQ(next.stock().product(QStringLiteral("salt")).stock, 7);
    EXPECT_FALSE(next.stock().boxes().settings.containsKey(CheckoutJournal::kSaleKey));
}

}  // namespace
}  // namespace morvane
