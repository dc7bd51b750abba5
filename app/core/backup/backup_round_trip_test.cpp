// A shop's few weeks backed up and restored into an empty shop through the program's own services:
// the restore must give back the same dues, stock by lot, bill history and reports. A restore that
// left the bills out owed the customer's opening due alone, showed no bills and counted no sales.
#include "core/backup/local_backup_service.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <map>
#include <memory>

#include "core/app_services.h"
#include "core/auth/device_identity.h"
#include "core/backup/backup_document.h"
#include "core/data/stored_fields.h"
#include "core/data/stowbox_database.h"
#include "core/service_locator.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/customer/domain/customer_repository.h"
#include "features/expense/domain/expense_repository.h"
#include "features/inventory/data/stock_lot_model.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/order/domain/order_repository.h"
#include "features/order/domain/reports/report_engine.h"
#include "features/order/presentation/reports/report_sources.h"
#include "features/product/data/product_model.h"
#include "features/product/domain/product_repository.h"
#include "features/purchase/domain/purchase_repository.h"
#include "features/purchase/domain/supplier_repository.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

const QString kAsha = QStringLiteral("9876543210");

// One shop's database with the program's services over it, as a start makes them.
struct ShopUnderTest {
    ShopUnderTest() {
        // The shop counts its stock, so sales take it from the lots.
        for (const char* key : {"stock_tracking_choice_v1", "stock_tracking_enabled_v1"})
            database.settings().put(key, stowbox::Value(true));
    }
    template <class T>
    T& get() {
        if (!started) {
            initServiceLocator(locator, services);
            started = true;
        }
        return locator.get<T>();
    }

    test::TempShopDatabase database;
    AppServices services{nullptr};
    ServiceLocator locator;
    bool started = false;
};

// A sale at the counter through the one sale engine, as the checkout sends it.
Bill sell(ShopUnderTest& shop, const std::vector<std::pair<Product, double>>& lines, CompleteBillEvent payment,
          const QString& mobile = {}) {
    BillingBloc& engine = shop.get<BillingBloc>();
    engine.add(ClearCartEvent{});  // the next sale, as the counter starts one after the preview
    for (const auto& [product, quantity] : lines) engine.add(AddProductToCartEvent{.product = product, .quantity = quantity});
    if (!mobile.isEmpty()) engine.add(SetCustomerEvent{.name = QStringLiteral("Asha"), .mobile = mobile});
    engine.add(payment);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.isSaving(); }, 30'000));
    EXPECT_TRUE(engine.state().billCompleted) << engine.state().error.value_or(QString()).toStdString();
    return *engine.state().lastCompletedBill;
}

// Bought on part credit and paid down later, sold in cash and on credit, collected, spent:
//   purchase Rice 20 × 40 + Dal 10 × 100 = 1,800, 800 paid at entry, 600 paid later: 400 owed;
//   Asha's opening due 100, bill 1 on credit 3 Rice + 2 Dal = 150 + 240 = 390, bill 2 in cash
//   1 Rice = 50, bill 3 on credit 1 Dal = 120; she pays 200: the opening 100 first, then 100 of
//   bill 1, so she owes 290 + 120 = 410; rent 250.
void runTheMonth(ShopUnderTest& shop, const Product& rice, const Product& dal) {
    for (const Product& product : {rice, dal})
        StowboxDatabase::productBox().put(product.id.toStdString(),
                                          std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
    const Supplier wagh = shop.get<SupplierRepository>().add({.id = "s-wagh", .name = "Wagh Traders"}).value();
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    ASSERT_TRUE(shop.get<PurchaseRepository>().create(
        {.id = "pi-1",
         .invoiceNo = "W-118",
         .supplierId = wagh.id,
         .supplierName = wagh.name,
         .date = today,
         .lines = {{.productId = rice.id, .name = rice.name, .qty = 20, .unitCost = 40, .batchNo = "R1",
                    .expiry = today.addDays(90)},
                   {.productId = dal.id, .name = dal.name, .qty = 10, .unitCost = 100, .batchNo = "D1",
                    .expiry = today.addDays(180)}},
         .subtotal = 1800,
         .paidAmount = 800,
         .dueAmount = 1000,
         .paymentMode = "cash",
         .createdAt = QDateTime::currentDateTime()}));
    ASSERT_TRUE(shop.get<PurchaseRepository>().collectAgainstDues(wagh.id, 600, "cash", {}));
    ASSERT_TRUE(shop.get<CustomerRepository>().upsert({.id = "c-asha", .name = "Asha", .mobile = kAsha, .openingDue = 100}));
    sell(shop, {{rice, 3}, {dal, 2}}, {.due = 390}, kAsha);
    sell(shop, {{rice, 1}}, {.cash = 50});
    sell(shop, {{dal, 1}}, {.due = 120}, kAsha);
    ASSERT_TRUE(shop.get<CustomerRepository>().collectAgainstDues("c-asha", kAsha, {}, "cash", 200));
    ASSERT_TRUE(shop.get<ExpenseRepository>().add({.id = "e-rent", .title = "Rent", .category = ExpenseCategory::rent,
                                                   .amount = 250, .date = today, .createdAt = QDateTime::currentDateTime()}));
}

// What the owner reads of the shop: every report of the weeks around today, the bills newest
// first, the lots on hand and what Asha owes.
struct ShopFigures {
    std::vector<ReportResult> reports;
    QList<Bill> bills;
    std::map<QString, double> lotQty;  // by batch
    std::map<QString, double> stock;   // by product
    double ashaOwes = 0;

    bool operator==(const ShopFigures&) const = default;
};

ShopFigures figuresOf(ShopUnderTest& shop) {
    ShopFigures figures;
    const QDateTime now = QDateTime::currentDateTime();
    const BillPeriod period{now.addDays(-2), now.addDays(1)};
    figures.bills = shop.get<OrderRepository>().getBills(period).value();
    const ReportSources sources{
        .bills = [&](const BillPeriod& p) { return shop.get<OrderRepository>().getBills(p); },
        .products = [&] { return shop.get<ProductRepository>().getProducts(); },
        .expenses = [&] { return shop.get<ExpenseRepository>().getAll(); },
        .movements = [&](const BillPeriod& p) { return shop.get<InventoryRepository>().movementsBetween(p.from, p.to); },
        .payments = [&] { return shop.get<CustomerRepository>().getPayments({}, {}); },
        .customerDues = [&] { return readCustomerDues(shop.get<CustomerRepository>()); },
        .purchases = [&] { return shop.get<PurchaseRepository>().getAll(); },
        .sessions = [](const BillPeriod&) { return QList<TableSession>{}; },
        .tables = [] { return QList<DiningTable>{}; },
        .lotsOnHand = [&] {
            QList<StockLot> lots;
            for (const auto& lot : StowboxDatabase::stockLotBox().values()) lots << lot->toEntity();
            return lots;
        },
        .heldTickets = [] { return QList<HeldTicket>{}; }};
    const ReportDataBundle bundle = loadReportBundle(sources, period, figures.bills).value();
    const ReportFilters filters{.datePreset = ReportDatePreset::custom, .customStart = period.from, .customEnd = period.to};
    for (std::size_t type = 0; type < kReportTypeCount; ++type)
        figures.reports.push_back(ReportEngine::generate(bundle, filters, now, static_cast<ReportType>(type)));
    for (const auto& lot : StowboxDatabase::stockLotBox().values()) figures.lotQty[lot->batchNo] += lot->qty;
    for (const auto& product : StowboxDatabase::productBox().values()) figures.stock[product->id] = product->stock;
    figures.ashaOwes = shop.get<CustomerRepository>().getLedgerSummary(kAsha).value().due;
    return figures;
}

TEST(BackupRoundTrip, AShopRestoredIntoAnEmptyOneOwesSellsAndReportsTheSame) {
    const Product rice{.id = "p-rice", .name = "Rice 1kg", .price = 50, .purchasePrice = 40};
    const Product dal{.id = "p-dal", .name = "Toor Dal 1kg", .price = 120, .purchasePrice = 100};
    QString backup;
    QString deviceId;
    ShopFigures before;
    {
        ShopUnderTest shop;
        runTheMonth(shop, rice, dal);
        before = figuresOf(shop);
        backup = QString::fromUtf8(backupFileBytes(shop.get<LocalBackupService>().buildBackupMap()));
        deviceId = DeviceIdentity(StowboxDatabase::settingsBox()).deviceId();
    }
    // The hand figures, so that two empty shops cannot pass as equal.
    EXPECT_EQ(before.ashaOwes, 410);
    EXPECT_EQ(before.lotQty, (std::map<QString, double>{{"D1", 7}, {"R1", 16}}));
    EXPECT_EQ(before.stock, (std::map<QString, double>{{"p-dal", 7}, {"p-rice", 16}}));
    ASSERT_EQ(before.bills.size(), 3);
    EXPECT_EQ(before.bills[0].total + before.bills[1].total + before.bills[2].total, 390 + 50 + 120);

    ShopUnderTest restored;
    // The same counter, its bills lost: its numbers go on after the restored ones.
    restored.database.settings().put("device_install_id", storedText(deviceId));
    const RestoreResult result = restored.get<LocalBackupService>().restoreFromJsonString(backup);
    EXPECT_TRUE(result.notRestored.isEmpty()) << result.message.toStdString();
    const ShopFigures after = figuresOf(restored);
    EXPECT_EQ(after.ashaOwes, before.ashaOwes);
    EXPECT_EQ(after.lotQty, before.lotQty);
    EXPECT_EQ(after.stock, before.stock);
    EXPECT_EQ(after.bills, before.bills);
    for (std::size_t type = 0; type < kReportTypeCount; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(after.reports[type], before.reports[type]);
    }
    const QString next = test::finish(restored.get<OrderRepository>().nextBillNo()).value();
    for (const Bill& bill : before.bills) EXPECT_NE(next, bill.billNo);

    // A second restore of the same file, as a start finishing a cut-short one does, changes nothing.
    restored.get<LocalBackupService>().restoreFromJsonString(backup);
    EXPECT_EQ(figuresOf(restored), after);
}

}  // namespace
}  // namespace morvane
