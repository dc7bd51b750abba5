// A counter killed at any write of a sale's save leaves a shop that the next start repairs: the
// bill exists once or not at all, and its stock is deducted exactly once or not at all.
#include "features/billing/presentation/bloc/billing_bloc.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "features/billing/data/checkout_journal.h"
#include "tests/support/sale_test_shop.h"

namespace morvane {
namespace {

QString childProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/support/sale_crash_child");
}

TEST(BillingCrashTest, AKillAtEveryWriteOfASaveIsRepairedAtTheNextStart) {
    int kills = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        {
            test::SaleTestShop shop(folder.path());
            shop.stored(QStringLiteral("tea"), 10);
            shop.stored(QStringLiteral("salt"), 10);
        }

        QProcess child;
        child.start(childProgram(), {folder.path(), QString::number(n)});
        ASSERT_TRUE(child.waitForStarted()) << childProgram().toStdString();
        // The child says where it stands on its output: it paused at write n, or it finished.
        QByteArray said;
        while (!said.contains('\n') && child.state() != QProcess::NotRunning)
            if (child.waitForReadyRead(30'000)) said += child.readAllStandardOutput();
        said += child.readAllStandardOutput();
        const bool paused = said.startsWith("paused");
        if (paused) {
            child.kill();  // SIGKILL: nothing of the child runs after this
            ++kills;
        }
        ASSERT_TRUE(child.waitForFinished(30'000));
        if (!paused) {
            ASSERT_EQ(said, "done\n") << child.readAllStandardError().toStdString();
        }

        test::SaleTestShop next(folder.path());
        next.orders().repository().checkoutJournal().recover(next.stock().repository(), true);
        const QList<Bill> bills = next.bills();
        ASSERT_LE(bills.size(), 1);
        const double tea = next.stock().product(QStringLiteral("tea")).stock;
        const double salt = next.stock().product(QStringLiteral("salt")).stock;
        if (bills.isEmpty()) {
            EXPECT_EQ(tea, 10);
            EXPECT_EQ(salt, 10);
        } else {
            EXPECT_EQ(tea, 8);
            EXPECT_EQ(salt, 7);
            EXPECT_EQ(bills[0].items.size(), 2);
        }
        EXPECT_FALSE(next.stock().boxes().settings.containsKey(CheckoutJournal::kSaleKey));
        if (!paused) break;
    }
    EXPECT_GT(kills, 5) << "the save was cut at every write it makes";
}

}  // namespace
}  // namespace morvane
