// The first start after an update that keeps something new beside the bills: the home screen
// comes at once and says how far the bills' look-ups have come, the counter bills meanwhile,
// searches by number wait, and once the look-ups stand they find the new bill and the old ones.
// Driven through the whole program against the stand-in server; the look-ups' reading of the
// bills is held on its worker until the test lets it go.
#include "main.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>

#include "core/data/stowbox_database.h"
#include "core/service_locator.h"
#include "core/startup/desktop_profile.h"
#include "core/sync/sync_service.h"
#include "core/widgets/primary_button.h"
#include "features/order/data/bill_model.h"
#include "features/order/data/bill_summaries.h"
#include "features/order/data/bill_summaries_rebuild.h"
#include "features/order/data/bill_writer.h"
#include "features/order/domain/order_repository.h"
#include "stowbox/stowbox_impl.h"
#include "tests/support/event_loop_click.h"
#include "tests/support/held_worker_reads.h"
#include "tests/support/program_rig.h"

namespace morvane {
namespace {

using test::shownChild;

class BillLookupsAfterUpdateEndToEnd : public ::testing::Test, public test::ProgramRig {
protected:
    BillLookupsAfterUpdateEndToEnd() { disk = held; }

    void TearDown() override {
        held->release();  // the program's stop waits for the worker
        EXPECT_TRUE(QTest::qWaitFor([] { return !SyncService::instance().running(); }, 20'000))
            << "a sync still runs";
    }

    // A shop with a bill sold last year, as the version before the update kept it: without the
    // boxes kept beside the bills.
    void keepShopOfTheLastVersion() {
        keepShop({salt});
        {
            stowbox::StowboxImpl earlierRun;
            StowboxDatabase::init({earlierRun, home.path(), store, {}});
            StowboxDatabase::billBox().put(billKey(older.id), std::make_shared<BillModel>(BillModel::fromEntity(older)));
        }
        QDir folder(DesktopProfile{}.dataFolder(home.path()));
        int removed = 0;
        for (const char* box : {BillSummaries::kKeptName, BillSummaries::kSoldName, BillSummaries::kListSalesName})
            for (const QString& file : folder.entryList({QString::fromLatin1(box) + QStringLiteral(".*")}, QDir::Files))
                removed += folder.remove(file) ? 1 : 0;
        ASSERT_GE(removed, 3);
    }

    // The line on the home screen while it shows; none once it is gone.
    QLabel* preparingLine(int waitMs) { return shownChild<QLabel>(window, QStringLiteral("dashboard_bill_lookups"), waitMs); }

    static std::expected<QList<Bill>, Failure> search(const QString& billNo) {
        return sl().get<OrderRepository>().findBills(billNo, 10);
    }

    const Product salt{.id = "p-salt", .name = "Tata Salt 1 kg", .price = 28, .stock = 10};
    const Bill older{.id = "bill-old", .billNo = "INV/25-26/77", .createdAt = QDateTime::currentDateTime().addYears(-1),
                     .items = {{.productId = "p-salt", .name = "Tata Salt 1 kg", .price = 28, .quantity = 2}},
                     .subtotal = 56, .total = 56, .cashAmount = 56};
    std::shared_ptr<test::HeldWorkerReads> held = std::make_shared<test::HeldWorkerReads>("/bills.stowbox");
};

TEST_F(BillLookupsAfterUpdateEndToEnd, TheCounterBillsWhileTheLookUpsAreMadeAndTheyFindEveryBillAfter) {
    ASSERT_NO_FATAL_FAILURE(keepShopOfTheLastVersion());
    start();
    signIn();
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("home_header")), nullptr) << "no home screen after sign-in";
    QLabel* line = preparingLine(20'000);
    ASSERT_NE(line, nullptr) << "no word on the home screen of the look-ups being prepared";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Preparing bill look-ups… \\d+%$")).match(line->text()).hasMatch())
        << line->text().toStdString();
    const auto waiting = search(older.billNo);
    ASSERT_FALSE(waiting) << "a search read look-ups still being made";
    EXPECT_TRUE(waiting.error().message.startsWith(QLatin1String("Bill look-ups are being prepared")));

    // A sale at the counter meanwhile.
    QPushButton* newBill = shownChild<QPushButton>(window, QStringLiteral("nav_new_bill"));
    ASSERT_NE(newBill, nullptr);
    test::clickInEventLoop(newBill);
    QWidget* tile = shownChild<QWidget>(window, QStringLiteral("terminal_product_p-salt"));
    ASSERT_NE(tile, nullptr) << "no counter";
    test::clickInEventLoop(tile);
    QPushButton* charge = shownChild<QPushButton>(window, QStringLiteral("terminalCharge"));
    ASSERT_NE(charge, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([charge] { return charge->isEnabled(); }));
    test::clickInEventLoop(charge);
    PrimaryButton* save = shownChild<PrimaryButton>(window, QStringLiteral("checkoutSave"));
    ASSERT_NE(save, nullptr) << "no checkout";
    test::clickInEventLoop(save->button());
    ASSERT_TRUE(test::waitInEventLoop([] { return StowboxDatabase::billBox().length() == 2; })) << "no bill saved";
    QString sold;
    for (const std::shared_ptr<BillModel>& bill : StowboxDatabase::billBox().values())
        if (bill->toEntity().id != older.id) sold = bill->toEntity().billNo;
    ASSERT_FALSE(sold.isEmpty());

    test::clickInEventLoop(shownChild<QWidget>(window, QStringLiteral("nav_home")));
    ASSERT_NE(preparingLine(20'000), nullptr) << "the line left the home screen before the look-ups stood";
    ASSERT_TRUE(app.billSummariesRebuild()->running());
    held->release();
    EXPECT_TRUE(test::waitInEventLoop([this] { return preparingLine(0) == nullptr; })) << "the line stayed";
    EXPECT_NE(shownChild<QWidget>(window, QStringLiteral("home_header")), nullptr);
    ASSERT_FALSE(app.billSummariesRebuild()->running());
    for (const QString& billNo : {sold, older.billNo}) {
        const auto found = search(billNo);
        ASSERT_TRUE(found) << billNo.toStdString() << ": " << found.error().message.toStdString();
        ASSERT_EQ(found->size(), 1) << billNo.toStdString();
        EXPECT_EQ(found->front().billNo, billNo);
    }
}

}  // namespace
}  // namespace morvane
