// The buying side at the sizes a busy shop reaches:
// - saving a 100-line purchase invoice with every line posted as stock in (its journal, the
//   invoice and 100 journaled stock changes, their flushes included), over 100 products;
// - one keystroke of the purchase history's search over 20,000 invoices, and of the expenses
//   list's search over 5,000 expenses (the filter that runs on every keystroke; the list draws
//   only the rows on screen).
#include <benchmark/benchmark.h>

#include <QUuid>

#include "bench/bench_stock_shop.h"
#include "features/expense/domain/expense_list_filter.h"
#include "features/purchase/data/purchase_repository_impl.h"
#include "features/purchase/data/supplier_payment_model_adapter.h"
#include "features/purchase/domain/purchase_history_filter.h"

namespace {

using namespace morvane;

constexpr int kLines = 100;
constexpr int kInvoices = 20'000;
constexpr int kExpenses = 5'000;

// Padded to three digits, so 7 gives product-007. The products stowed and the invoice's lines both
// take their ids from here, which is what lets the lines find their products.
QString productId(int i) {
    return QStringLiteral("product-%1").arg(i, 3, 10, QLatin1Char('0'));
}

// Shop, products and invoice are made before the timed loop, so a round measures the making of one
// id and the save. The rounds share one shop, and its boxes grow from round to round.
void BM_SavePurchase100Lines(benchmark::State& state) {
    bench::BenchStockShop shop;
    // Registered ahead of the openBox call below, which asks for a box of this model.
    shop.engine().registerAdapter<SupplierPaymentModel>(std::make_shared<SupplierPaymentModelAdapter>());
    StockBoxes stock = shop.boxes();
    stowbox::Box<ProductModel>::Entries products;
    for (int i = 0; i < kLines; ++i) {
        Product product;
        product.id = productId(i);
        product.name = QStringLiteral("Item %1").arg(i);
        product.price = 50;
        products.emplace_back(recordKey(product.id), std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
    }
    // The products must be in the box before the first save, since productExists looks each id up
    // there under the same recordKey.
    stock.products.putAll(std::move(products));
    // scheduleSync does nothing and recordActivity is left empty, so neither adds work of its own
    // to the measured save.
    PurchaseRepositoryImpl purchases(
        {stock.purchaseInvoices, shop.engine().openBox<SupplierPaymentModel>("supplier_payments"), stock.settings},
        {.syncMeta = shop.syncMeta(),
         .clock = shop.clock(),
         .inventory = shop.repository(),
         .productExists = [stock](const QString& id) { return stock.products.containsKey(recordKey(id)); },
         .scheduleSync = [] {},
         .recordActivity = {}});
    PurchaseInvoice invoice{.invoiceNo = "S-1", .supplierId = "s1", .supplierName = "Metro Traders",
                            .date = QDateTime::currentDateTime(), .paymentMode = "credit"};
    for (int i = 0; i < kLines; ++i)
        invoice.lines.push_back({.productId = productId(i), .name = QStringLiteral("Item %1").arg(i), .qty = 5,
                                 .unitCost = 40, .batchNo = QStringLiteral("B%1").arg(i)});
    // Subtotal and amount due are set to the same sum, as for a credit purchase on which nothing
    // has been paid yet.
    invoice.subtotal = invoice.dueAmount = PurchaseInvoice::subtotalOf(invoice.lines);
    for (auto _ : state) {
        // A fresh id makes each round save a new invoice instead of writing the same one again;
        // the invoice number stays S-1 throughout.
        invoice.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const auto saved = purchases.create(invoice);
        if (!saved) state.SkipWithError(saved.error().message.toStdString().c_str());
    }
    state.SetLabel("100 lines, each a journaled stock change, flushed");
}
// Each round adds 100 movements and 100 lots, so a fixed count keeps runs comparable.
BENCHMARK(BM_SavePurchase100Lines)->Unit(benchmark::kMillisecond)->Iterations(20);

// The invoices spread over 300 supplier names and 700 days, 28 or 29 to a day, so both the text
// and the period have something to leave out. Apart from case, the search text occurs in Supplier
// 12 and Supplier 120 to 129: 11 names, on 737 of the invoices before the period is applied.
void BM_PurchaseHistoryKeystrokeOver20kInvoices(benchmark::State& state) {
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<PurchaseInvoice> invoices;
    invoices.reserve(kInvoices);
    for (int i = 0; i < kInvoices; ++i)
        invoices.push_back({.id = QString::number(i), .invoiceNo = QStringLiteral("PUR-%1").arg(i),
                            .supplierName = QStringLiteral("Supplier %1").arg(i % 300), .date = now.addDays(-(i % 700)),
                            .paymentMode = i % 2 ? "cash" : "credit", .notes = i % 5 ? "" : "Delivered late"});
    PurchaseHistoryFilter filter;
    // The list is handed over once, outside the loop, so that only the call to visible is timed.
    // The dates and the filter share one now, which keeps the rounds alike.
    filter.setInvoices(std::move(invoices));
    for (auto _ : state) benchmark::DoNotOptimize(filter.visible(QStringLiteral("supplier 12"), QStringLiteral("month"), now));
    state.SetLabel("20,000 invoices");
}
BENCHMARK(BM_PurchaseHistoryKeystrokeOver20kInvoices)->Unit(benchmark::kMillisecond);

// The searched word stands only in the notes of each third expense, 1,667 of 5,000, and not in the
// titles. The period is "all" here, where the invoice search above asks for a month, so the 400
// days of dates are not meant to narrow the result.
void BM_ExpenseKeystrokeOver5kExpenses(benchmark::State& state) {
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<Expense> expenses;
    expenses.reserve(kExpenses);
    for (int i = 0; i < kExpenses; ++i)
        expenses.push_back({.id = QString::number(i), .title = QStringLiteral("Expense %1").arg(i),
                            .category = static_cast<ExpenseCategory>(i % 8), .amount = 100.0 + i,
                            .date = now.addDays(-(i % 400)), .notes = i % 3 ? "" : "Paid by the owner"});
    ExpenseListFilter filter;
    filter.setExpenses(std::move(expenses));
    for (auto _ : state) benchmark::DoNotOptimize(filter.visible(QStringLiteral("owner"), QStringLiteral("all"), now));
    state.SetLabel("5,000 expenses");
}
BENCHMARK(BM_ExpenseKeystrokeOver5kExpenses)->Unit(benchmark::kMillisecond);

}  // namespace
