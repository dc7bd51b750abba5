// A kirana's April backed up and restored into an empty shop through the program's own services:
// the restore must give back the same dues, stock by lot, bill history and reports. A restore that
// left the bills out owed a customer's opening due alone, showed no bills and counted no sales; one
// that dropped what a purchase paid as it came in, or what a supplier paid back for goods sent back,
// moved the buying side's money to other days or out of the books.
#include "core/backup/local_backup_service.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <map>
#include <utility>

#include "core/auth/device_identity.h"
#include "core/backup/backup_document.h"
#include "core/data/stored_fields.h"
#include "core/data/stowbox_database.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/customer/domain/customer_repository.h"
#include "features/order/domain/order_repository.h"
#include "features/order/domain/reports/report_engine.h"
#include "features/order/presentation/reports/report_sources.h"
#include "features/product/domain/product_repository.h"
#include "features/purchase/domain/purchase_repository.h"
#include "tests/support/fixed_time_zone.h"
#include "tests/support/shop_month.h"
#include "tests/support/started_task.h"

namespace morvane {
namespace {

using test::ShopMonth;

// April and the next day, when the counter sold once more.
ReportFilters monthAndAfter() {
    return {.datePreset = ReportDatePreset::custom,
            .customStart = ShopMonth::at(1, 0),
            .customEnd = ShopMonth::afterTheMonth()};
}

// The next evening's sale at the counter, through the one sale engine as the checkout sends it:
// its number is the counter's own, which a restore on the same counter must go on after.
Bill sellRiceAtTheCounter(ShopMonth& shop) {
    const std::vector<Product> products = shop.locator().get<ProductRepository>().getProducts().value();
    const auto rice = std::ranges::find(products, QStringLiteral("rice"), &Product::id);
    EXPECT_NE(rice, products.end());
    BillingBloc& engine = shop.locator().get<BillingBloc>();
    engine.add(AddProductToCartEvent{.product = *rice, .quantity = 1});
    engine.add(CompleteBillEvent{.cash = 50});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.isSaving(); }, 30'000));
    EXPECT_TRUE(engine.state().billCompleted) << engine.state().error.value_or(QString()).toStdString();
    return engine.state().lastCompletedBill.value_or(Bill{});
}

// What the owner reads of the shop: every report of the period, the bills newest first, the lots,
// the stock and what each party owes.
struct ShopFigures {
    std::vector<ReportResult> reports;
    QList<Bill> bills;
    std::map<QString, std::pair<QString, double>> lots;  // by id: batch and quantity
    std::map<QString, double> stock;                     // by product
    std::map<QString, double> customerDues;              // by mobile
    std::map<QString, double> supplierDues;              // by supplier id

    bool operator==(const ShopFigures&) const = default;
};

ShopFigures figuresOf(ShopMonth& shop) {
    ShopFigures figures;
    const QDateTime now = ShopMonth::afterTheMonth();
    const ReportFilters filters = monthAndAfter();
    figures.bills = shop.locator().get<OrderRepository>().getBills(reportBillPeriod(filters, now)).value();
    const ReportDataBundle bundle = shop.reportBundle(filters, now);
    for (std::size_t type = 0; type < kReportTypeCount; ++type)
        figures.reports.push_back(ReportEngine::generate(bundle, filters, now, static_cast<ReportType>(type)));
    for (const auto& lot : StowboxDatabase::stockLotBox().values()) figures.lots[lot->id] = {lot->batchNo, lot->qty};
    for (const auto& product : StowboxDatabase::productBox().values()) figures.stock[product->id] = product->stock;
    for (const char* mobile : {ShopMonth::kRameshMobile, ShopMonth::kSunitaMobile})
        figures.customerDues[mobile] = shop.locator().get<CustomerRepository>().getLedgerSummary(mobile).value().due;
    const std::vector<PurchaseInvoice> invoices = shop.locator().get<PurchaseRepository>().getAll().value();
    for (const PurchaseInvoice& invoice : invoices) figures.supplierDues[invoice.supplierId] += invoice.dueAmount;
    return figures;
}

// The quantity on hand of each batch, whatever lots hold it.
std::map<QString, double> byBatch(const ShopFigures& figures) {
    std::map<QString, double> batches;
    for (const auto& [id, lot] : figures.lots) batches[lot.first] += lot.second;
    return batches;
}

class BackupRoundTrip : public test::FixedTimeZoneTest {};

TEST_F(BackupRoundTrip, AShopsMonthRestoredIntoAnEmptyShopOwesStocksSellsAndReportsTheSame) {
    QString backup;
    QString deviceId;
    ShopFigures before;
    QString counterBillNo;
    {
        ShopMonth shop;
        shop.record();
        counterBillNo = sellRiceAtTheCounter(shop).billNo;
        before = figuresOf(shop);
        backup = QString::fromUtf8(backupFileBytes(shop.locator().get<LocalBackupService>().buildBackupMap()));
        deviceId = DeviceIdentity(StowboxDatabase::settingsBox()).deviceId();
    }
    // The hand figures, so that two empty shops cannot pass as equal. Ramesh's collections cleared
    // his bills; Sunita paid 100 of the 150 she owed; Metro is owed the 500 of oil bought on credit
    // less the one sent back. Rice: 20 bought, 2 sold, 1 back, 1 sold at the counter; oil: 10 and 5
    // bought, 2 sold, 3 sent back; dal: 10 bought, 3 sold, 1 back; sugar: 10 bought, 1 sold. The
    // rice and dal were bought as batches, and what came back from a customer is open stock.
    EXPECT_EQ(before.customerDues, (std::map<QString, double>{{ShopMonth::kRameshMobile, 0}, {ShopMonth::kSunitaMobile, 50}}));
    EXPECT_EQ(before.supplierDues, (std::map<QString, double>{{"sup-metro", 400}, {"sup-sharma", 0}}));
    EXPECT_EQ(before.stock, (std::map<QString, double>{{"dal", 8}, {"oil", 10}, {"rice", 18}, {"sugar", 9}}));
    EXPECT_EQ(byBatch(before), (std::map<QString, double>{{"", 21}, {"D-APR", 7}, {"R-APR", 17}}));
    EXPECT_EQ(before.bills.size(), 7);  // four sales and two credit notes in April, one sale after
    EXPECT_FALSE(counterBillNo.isEmpty());

    ShopMonth restored;
    // The same counter, its data lost: its numbers go on after the restored ones.
    StowboxDatabase::settingsBox().put("device_install_id", storedText(deviceId));
    const RestoreResult result = restored.locator().get<LocalBackupService>().restoreFromJsonString(backup);
    EXPECT_TRUE(result.notRestored.isEmpty()) << result.message.toStdString();
    const ShopFigures after = figuresOf(restored);
    EXPECT_EQ(after.customerDues, before.customerDues);
    EXPECT_EQ(after.supplierDues, before.supplierDues);
    EXPECT_EQ(after.lots, before.lots);
    EXPECT_EQ(after.stock, before.stock);
    EXPECT_EQ(after.bills, before.bills);
    for (std::size_t type = 0; type < kReportTypeCount; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(after.reports[type], before.reports[type]);
    }
    const QString next = test::finish(restored.locator().get<OrderRepository>().nextBillNo()).value();
    for (const Bill& bill : before.bills) EXPECT_NE(next, bill.billNo);

    // A second restore of the same file, as a start finishing a cut-short one does, changes nothing.
    restored.locator().get<LocalBackupService>().restoreFromJsonString(backup);
    EXPECT_EQ(figuresOf(restored), after);
}

}  // namespace
}  // namespace morvane
