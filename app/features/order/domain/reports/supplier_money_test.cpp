// The buying side's money as it moved. Invoices stored before their paid-at-entry part was kept
// tell only a paid amount that each later payment raised: read so, no rupee paid to a supplier is
// counted twice, once at the invoice and again at the payment.
#include "features/order/domain/reports/supplier_money.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "tests/support/fixed_time_zone.h"

namespace morvane::reports {
namespace {

QDateTime on(int day) {
    return QDateTime(QDate(2026, 4, day), QTime(9, 0));
}

PurchaseInvoice invoice(const char* id, const char* supplierId, int day, double paid,
                        std::optional<double> atEntry = std::nullopt) {
    return {.id = id, .invoiceNo = id, .supplierId = supplierId, .supplierName = supplierId, .date = on(day),
            .paidAmount = paid, .paidAtEntry = atEntry, .paymentMode = "cash", .createdAt = on(day)};
}

SupplierPayment payment(const char* supplierId, double amount, int day) {
    return {.id = QString::number(day), .supplierId = supplierId, .amount = amount, .paymentMode = "upi",
            .createdAt = on(day)};
}

class SupplierMoneyTest : public test::FixedTimeZoneTest {};

TEST_F(SupplierMoneyTest, AnOlderInvoicesPaidAmountLessItsLaterPaymentsIsWhatWasPaidAtEntry) {
    struct Case {
        const char* name;
        std::vector<PurchaseInvoice> invoices;
        std::vector<SupplierPayment> payments;
        std::vector<double> atEntry;
    };
    const Case cases[] = {
        {"kept: whatever was paid later", {invoice("a", "m", 1, 1800, 900)}, {payment("m", 900, 5)}, {900}},
        {"older, half paid then settled", {invoice("a", "m", 1, 1800)}, {payment("m", 900, 5)}, {900}},
        {"older, paid down oldest first", {invoice("b", "m", 2, 500), invoice("a", "m", 1, 300)},
         {payment("m", 400, 5)}, {400, 0}},
        {"a newer invoice's later part is its own",
         {invoice("new", "m", 3, 700, 200), invoice("old", "m", 1, 1000)}, {payment("m", 800, 5)}, {200, 700}},
        {"another supplier's payment", {invoice("a", "m", 1, 600)}, {payment("s", 600, 5)}, {600}},
        {"never below nothing", {invoice("a", "m", 1, 100)}, {payment("m", 300, 5)}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(paidAtEntryOf(c.invoices, c.payments), c.atEntry);
    }
}

// Each rupee at its own time: the entry's part on the day of entry, the payment on its day, the
// refund of goods sent back on the return's day; an invoice on credit and a return off a due move
// nothing.
TEST_F(SupplierMoneyTest, MoneyMovesOnTheDayItWasPaid) {
    const std::vector<PurchaseInvoice> invoices = {invoice("credit", "m", 3, 0, 0), invoice("half", "m", 1, 1800)};
    const std::vector<SupplierPayment> payments = {payment("m", 900, 5)};
    const QList<StockMovement> movements = {
        {.type = StockMovementType::purchaseReturn, .supplier = "m", .referenceNo = "PR-1", .supplierRefund = 34.25,
         .createdAt = on(5)},
        {.type = StockMovementType::purchaseReturn, .supplier = "m", .referenceNo = "PR-2", .createdAt = on(5)},
    };
    const auto amounts = [&](int day) {
        std::vector<std::pair<QString, double>> moved;
        for (const SupplierMoney& money : supplierMoney(invoices, payments, movements, {on(day).addSecs(-3600), on(day).addSecs(3600)}))
            moved.emplace_back(money.sourceLabel() + " " + money.ref, money.amount);
        std::sort(moved.begin(), moved.end());
        return moved;
    };
    using Moved = std::vector<std::pair<QString, double>>;
    EXPECT_EQ(amounts(1), (Moved{{"Purchase half", 900}}));
    EXPECT_EQ(amounts(3), Moved{});
    EXPECT_EQ(amounts(5), (Moved{{"Supplier payment ", 900}, {"Supplier refund PR-1", 34.25}}));
}

}  // namespace
}  // namespace morvane::reports
