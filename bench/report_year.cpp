/*
 * Builds, from plain arithmetic on each record's index, one large in-memory bundle of shop records
 * for the report benchmarks, so each run measures the same data. Records refer to one another only
 * through ids, names and phone numbers worked out by matching formulas in separate loops, so a
 * change to one formula has to be made in its partners too. The bundle is built on first request
 * and then shared by reference; its times are counted back from one fixed instant, which also ends
 * the filters' period.
 */
#include "bench/report_year.h"

#include <QString>

namespace morvane::bench {

namespace {

constexpr int kBills = 100'000;
constexpr int kLines = 5;
constexpr int kProducts = 5'000;
constexpr int kMovements = 200'000;
constexpr int kLots = 20'000;
constexpr int kPayments = 10'000;
constexpr int kInvoices = 5'000;
constexpr int kTables = 40;
constexpr int kSittings = 15'000;
constexpr qint64 kYearSecs = 365LL * 86'400;

}  // namespace

// Built from a date and a time without a zone, so it is 21:00 in the machine's local time and its
// epoch value follows the machine's zone.
const QDateTime& reportYearLastInstant() {
    static const QDateTime last(QDate(2026, 3, 31), QTime(21, 0));
    return last;
}

namespace {

// The n-th of `count` records spread evenly over the year back from the last instant, newest first.
QDateTime spread(int n, int count) {
    // Multiplies before dividing, as n / count alone would be 0 for every n below count. The
    // 64-bit kYearSecs keeps the product from overflowing an int. Bill 1 of 100,000 lands 315
    // seconds before the last instant.
    return reportYearLastInstant().addSecs(-(kYearSecs * n / count));
}

// Wraps past the catalogue's end, so callers may pass a running count: 5,003 gives product-3.
QString productId(int n) {
    return QStringLiteral("product-%1").arg(n % kProducts);
}

}  // namespace

// The first call pays for the whole build, so a benchmark should make it outside its timed part.
// The reference stays good until the process exits.
const ReportDataBundle& busyReportYear() {
    static const ReportDataBundle data = [] {
        ReportDataBundle made;
        static const QString categories[] = {"Grocery", "Dairy", "Snacks", "Beverages", "Home"};
        // The remainders mix in edge cases: every third product has no barcode, stock runs from -2
        // to 37, and product 300 sells at 20 against a purchase price of 65.
        for (int n = 0; n < kProducts; ++n)
            made.products.append({.id = productId(n), .name = QStringLiteral("Item %1").arg(n),
                                  .barcode = n % 3 ? QStringLiteral("890%1").arg(n) : QString(),
                                  .price = 20.0 + n % 300, .purchasePrice = 15.0 + n % 250,
                                  .stock = double(n % 40) - 2, .category = categories[n % 5],
                                  .hsnCode = QStringLiteral("%1").arg(1000 + n % 60), .gstRate = double(n % 4) * 6});
        made.bills.reserve(kBills);
        for (int n = 0; n < kBills; ++n) {
            Bill bill{.billNo = QStringLiteral("INV-%1").arg(kBills - n), .createdAt = spread(n, kBills)};
            for (int i = 0; i < kLines; ++i) {
                // Price, HSN code and GST rate below repeat the catalogue's formulas, so a line
                // agrees with its product: 313 gives 33, 1013 and 6 in both places.
                const int product = (n * 7 + i * 13) % kProducts;
                bill.items.append({.productId = productId(product), .name = QStringLiteral("Item %1").arg(product),
                                   .price = 20.0 + product % 300, .quantity = 1.0 + i % 3,
                                   .hsnCode = QStringLiteral("%1").arg(1000 + product % 60),
                                   .gstRate = double(product % 4) * 6});
                bill.subtotal += bill.items.back().unitNet() * bill.items.back().quantity;
            }
            // Every 50th bill is a return: its lines and subtotal stay positive and only the total
            // turns negative. Its note names the next older bill, so INV-99950 points to
            // INV-99949.
            const bool isReturn = n % 50 == 0;
            bill.total = isReturn ? -bill.subtotal : bill.subtotal;
            if (isReturn) bill.notes = QStringLiteral("CREDIT_NOTE for INV-%1").arg(kBills - n - 1);
            // Exactly one of the three amounts takes the whole total, sign included, so they add
            // up to it.
            bill.cashAmount = n % 3 == 0 ? bill.total : 0;
            bill.upiAmount = n % 3 == 1 ? bill.total : 0;
            bill.dueAmount = n % 3 == 2 ? bill.total : 0;
            // 97 shares no factor with 3 or 50, so voided bills fall on all three payment kinds
            // and, every 4,850 bills, on a return.
            bill.isVoided = n % 97 == 0;
            bill.customerName = n % 4 ? QStringLiteral("Customer %1").arg(n % 2000) : QString();
            bill.customerMobile = n % 4 ? QStringLiteral("98%1").arg(10'000'000 + n % 2000) : QString();
            bill.waiterName = n % 5 ? QString() : QStringLiteral("Waiter %1").arg(n % 7);
            // Bill 7k belongs to sitting k, and the session loop below derives the same id, table
            // and guest count from k. The guests agree because 7k and k leave the same remainder
            // by 3.
            if (n % 7 == 0 && n / 7 < kSittings) {
                bill.sessionId = QStringLiteral("s-%1").arg(n / 7);
                bill.tableId = QStringLiteral("tbl_%1").arg(n / 7 % kTables + 1);
                bill.tableLabel = QStringLiteral("T%1").arg(n / 7 % kTables + 1);
                bill.guestCount = 2 + n % 3;
            }
            made.bills.append(std::move(bill));
        }
        static const StockMovementType types[] = {StockMovementType::sale, StockMovementType::purchase,
                                                  StockMovementType::saleReturn, StockMovementType::purchaseReturn,
                                                  StockMovementType::wastage, StockMovementType::adjustment};
        made.stockMovements.reserve(kMovements);
        for (int n = 0; n < kMovements; ++n)
            made.stockMovements.append({.productId = productId(n * 3), .productName = QStringLiteral("Item %1").arg(n % kProducts),
                                        .type = types[n % 6], .quantity = 1.0 + n % 5, .previousStock = 10,
                                        .newStock = 11, .unitCost = 12.5, .supplier = QStringLiteral("Supplier %1").arg(n % 50),
                                        .createdAt = spread(n, kMovements)});
        // Four lots fall to each product. Expiry runs from 60 days before the last instant to 339
        // days after it.
        for (int n = 0; n < kLots; ++n)
            made.lotsOnHand.append({.productId = productId(n), .batchNo = QStringLiteral("B%1").arg(n),
                                    .expiry = reportYearLastInstant().addDays(n % 400 - 60), .qty = 1.0 + n % 9,
                                    .unitCost = 10, .createdAtMs = n});
        // Mobile numbers follow the bills' formula, so payments can be matched to the customers
        // named there.
        for (int n = 0; n < kPayments; ++n)
            made.customerPayments.append({.customerMobile = QStringLiteral("98%1").arg(10'000'000 + n % 2000),
                                          .amount = 100, .paymentMode = n % 2 ? "cash" : "upi",
                                          .createdAt = spread(n, kPayments)});
        // The two lines come to 10 × 20 + 5 × 40 = 400, the subtotal. Odd invoices are paid in
        // full, even ones leave 300 of it due.
        for (int n = 0; n < kInvoices; ++n)
            made.purchaseInvoices.push_back({.invoiceNo = QStringLiteral("PI-%1").arg(n),
                                             .supplierName = QStringLiteral("Supplier %1").arg(n % 50),
                                             .date = spread(n, kInvoices).date().startOfDay(),
                                             .lines = {{.productId = productId(n), .qty = 10, .unitCost = 20},
                                                       {.productId = productId(n + 1), .qty = 5, .unitCost = 40}},
                                             .subtotal = 400, .paidAmount = n % 2 ? 400.0 : 100.0,
                                             .dueAmount = n % 2 ? 0.0 : 300.0, .paymentMode = "cash"});
        // The first ten tables are occupied because sittings 0 to 9, the open ones, sit at tbl_1
        // to tbl_10.
        for (int t = 0; t < kTables; ++t)
            made.tables.append({.id = QStringLiteral("tbl_%1").arg(t + 1), .label = QStringLiteral("T%1").arg(t + 1),
                                .sortOrder = t, .status = t < 10 ? TableStatus::occupied : TableStatus::available});
        made.sessions.reserve(kSittings);
        for (int n = 0; n < kSittings; ++n) {
            // Bill 7n's instant less 45 minutes, so closing 2,700 seconds later meets the time of
            // that bill.
            const QDateTime opened = spread(n * 7, kBills).addSecs(-2700);
            TableSession sitting{.id = QStringLiteral("s-%1").arg(n), .tableId = QStringLiteral("tbl_%1").arg(n % kTables + 1),
                                 .tableLabel = QStringLiteral("T%1").arg(n % kTables + 1), .openedAt = opened,
                                 .closedAt = opened.addSecs(2700), .guestCount = 2 + n % 3,
                                 .waiterName = QStringLiteral("Waiter %1").arg(n % 7),
                                 .status = n < 10 ? TableSessionStatus::open : TableSessionStatus::billed};
            // An open sitting must have no closing time, so the one set above is taken away again.
            if (n < 10) sitting.closedAt.reset();
            for (int k = 0; k < 2; ++k) {
                KotTicket ticket{.kotNumber = k + 1, .createdAt = opened.addSecs(300 * (k + 1)),
                                 .printStatus = KotPrintStatus::printed};
                // With 49n + 13i the dishes are the products of bill 7n's lines; each ticket
                // repeats the first three of the five.
                for (int i = 0; i < 3; ++i)
                    ticket.lines.append({.productId = productId(n * 49 + i * 13), .name = QStringLiteral("Dish"), .quantity = 1});
                sitting.kots.append(ticket);
            }
            for (int i = 0; i < 5; ++i)
                sitting.lines.append({.productId = productId(n * 49 + i * 13), .name = QStringLiteral("Dish"), .price = 150,
                                      .quantity = 1});
            made.sessions.append(std::move(sitting));
        }
        for (int n = 0; n < 20; ++n)
            made.heldOrders.append({.label = QStringLiteral("Hold %1").arg(n), .createdAt = reportYearLastInstant(),
                                    .total = 100, .lines = {{.name = "Item", .qty = 2, .rate = 50}}});
        return made;
    }();
    return data;
}

ReportFilters reportYearFilters() {
    // 364 days back is 1 April 2025, which makes 365 days with both end dates counted.
    return ReportFilters{.datePreset = ReportDatePreset::custom,
                         .customStart = reportYearLastInstant().addDays(-364),
                         .customEnd = reportYearLastInstant()};
}

}  // namespace morvane::bench
