/*
 * Fills a shop with a fixed week of trade for the report screens, computed from running numbers
 * rather than chance, so the same day and bill count give the same records each time. The
 * constructor makes products and lots first, then walks back from the last day adding bills,
 * expenses, payments, purchases and stock movements, and ends with a credit note, an open table
 * and a held ticket. sources() then serves these lists through the callbacks a report reads from.
 */
#include "tests/support/report_screen_shop.h"

namespace morvane::test {

namespace {

// `price` includes the tax, and `gst` is its rate in percent. An item's place in the table is also
// its product number, so reordering the rows changes which product "p1" or "p4" is.
struct Item {
    const char* name;
    const char* category;
    double price;
    double cost;
    const char* hsn;
    double gst;
};

constexpr Item kItems[] = {
    {"Toor Dal 1 kg", "Grocery", 165, 138, "0713", 5},        {"Basmati Rice 5 kg", "Grocery", 640, 560, "1006", 5},
    {"Amul Butter 500 g", "Dairy", 275, 250, "0405", 12},     {"Sunflower Oil 1 L", "Grocery", 155, 132, "1512", 5},
    {"Parle-G 800 g", "Snacks", 90, 76, "1905", 18},          {"Tata Tea Gold 500 g", "Beverages", 310, 268, "0902", 5},
    {"Surf Excel 1 kg", "Home", 140, 118, "3402", 18},        {"Haldiram Bhujia 400 g", "Snacks", 110, 92, "2106", 12},
    {"Colgate 200 g", "Home", 120, 101, "3306", 18},          {"Mother Dairy Curd 400 g", "Dairy", 45, 39, "0403", 0},
    {"Maggi Noodles 12 pack", "Snacks", 168, 146, "1902", 12}, {"Bru Coffee 200 g", "Beverages", 380, 330, "2101", 18},
};
constexpr const char* kCustomers[] = {"Asha Tea Stall", "Ravi Kumar", "Meena Stores", "Priya Sharma", "संजय पाटील"};

}  // namespace

// `billsPerDay` must be at least 1, because the credit note at the end is made from the first
// bill.
ReportScreenShop::ReportScreenShop(QDate lastDay, int billsPerDay) {
    int n = 0;
    for (const Item& item : kItems) {
        // Stock is 4 plus (n * 3) % 30, so it runs from 4 to 31 and falls on both sides of the
        // reorder level of 10: product 0 has 4, product 2 exactly 10, product 9 has 31 and product
        // 10 has 4 again.
        products.push_back({.id = QStringLiteral("p%1").arg(n), .name = QString::fromUtf8(item.name),
                            .barcode = QStringLiteral("89012345%1").arg(n, 5, 10, QLatin1Char('0')),
                            .price = item.price, .purchasePrice = item.cost, .stock = double(4 + n * 3 % 30),
                            .category = QString::fromUtf8(item.category), .hsnCode = QString::fromUtf8(item.hsn),
                            .gstRate = item.gst, .reorderLevel = 10});
        // One lot holds the product's whole stock, so lots and product agree. Expiry moves 9 days
        // per product, from 10 days after the last day for the first to 109 for the twelfth.
        lots.append({.id = QStringLiteral("lot-%1").arg(n), .productId = products.back().id,
                     .batchNo = QStringLiteral("B%1").arg(100 + n),
                     .expiry = QDateTime(lastDay.addDays(10 + n * 9), QTime(0, 0)), .qty = products.back().stock,
                     .unitCost = item.cost, .sellingPrice = item.price, .mrp = item.price, .source = "PURCHASE"});
        ++n;
    }
    // Counts down while the days go back, so the newest bill has the highest number. With 10 bills
    // a day, the last day gets 70 to 61 and the earliest ends at 1.
    int counter = 7 * billsPerDay;
    for (int day = 0; day < 7; ++day) {
        const QDate date = lastDay.addDays(-day);
        for (int b = 0; b < billsPerDay; ++b, --counter) {
            // The day's first bill is at 21:00 and each next one 13 minutes earlier, at 20:47,
            // 20:34 and so on, which keeps the list newest first.
            Bill bill{.id = QStringLiteral("bill-%1").arg(counter), .billNo = QStringLiteral("INV/26-27/%1").arg(counter, 4, 10, QLatin1Char('0')),
                      .createdAt = QDateTime(date, QTime(21, 0)).addSecs(-b * 13 * 60)};
            // One to four lines. Bill 70 has 1 + 70 % 4 = 3.
            for (int l = 0; l < 1 + (counter % 4); ++l) {
                // Steps of 7 through twelve items cannot repeat within four lines, so a bill never
                // lists a product twice. Bill 70 takes items 2, 9 and 4, in quantities 2, 3 and 1.
                const Item& item = kItems[(counter * 5 + l * 7) % std::size(kItems)];
                // The distance from the start of the table is the number used in the product's id,
                // which ties the line to its product.
                const int at = int(&item - kItems);
                bill.items.append({.productId = QStringLiteral("p%1").arg(at), .name = QString::fromUtf8(item.name),
                                   .price = item.price, .quantity = double(1 + (counter + l) % 3),
                                   .hsnCode = QString::fromUtf8(item.hsn), .gstRate = item.gst, .unit = "pcs"});
                bill.subtotal += item.price * bill.items.back().quantity;
            }
            for (const BillLineItem& line : bill.items) {
                // Takes the tax out of a price that contains it: 550 at 12 % holds 550 * 12 / 112
                // = 58.93, not 66.
                const double tax = line.price * line.quantity * line.gstRate / (100 + line.gstRate);
                bill.gstAmount += tax;
            }
            bill.cgstAmount = bill.sgstAmount = bill.gstAmount / 2;
            bill.gstInclusive = true;
            // The tax is already inside the subtotal, so adding it here would count it twice.
            bill.total = bill.subtotal;
            // The whole total goes to one way of paying. Remainders 3 and 4 both reach the
            // default, so two bills in five are cash; they keep the payment method a new Bill
            // starts with.
            switch (counter % 5) {
            case 0: bill.upiAmount = bill.total; bill.paymentMethod = PaymentMethod::upi; break;
            case 1: bill.cardAmount = bill.total; bill.paymentMethod = PaymentMethod::card; break;
            case 2:
                bill.dueAmount = bill.total;
                bill.isPaid = false;
                bill.paymentMethod = PaymentMethod::due;
                break;
            default: bill.cashAmount = bill.total;
            }
            // Every third bill has no customer, unless it is on credit, since a due needs someone
            // who owes it. Bill 12 shows this: 12 % 3 is 0, but 12 % 5 is 2, so it is due and
            // named.
            if (counter % 3 != 0 || bill.dueAmount > 0) {
                bill.customerName = QString::fromUtf8(kCustomers[counter % std::size(kCustomers)]);
                // Due bills have remainder 2 by five, and there are five customers, so all dues
                // fall on the third one, whose number ends in 10002. The payments below carry that
                // same number.
                bill.customerMobile = QStringLiteral("98765%1").arg(10000 + counter % std::size(kCustomers));
            }
            bill.waiterName = counter % 2 ? QStringLiteral("Kiran") : QStringLiteral("Sunil");
            // Voids need bill 37 to exist, so 6 bills a day (42 in all) give one and 5 a day (35)
            // give none.
            bill.isVoided = counter % 37 == 0;
            bills.append(bill);
        }
        // Even days cost 1450 and odd ones 120, so the week comes to 4 * 1450 + 3 * 120 = 6160.
        expenses.push_back({.id = QStringLiteral("exp-%1").arg(day), .title = day % 2 ? "Tea for staff" : "Electricity",
                            .category = day % 2 ? ExpenseCategory::other : ExpenseCategory::utilities,
                            .amount = day % 2 ? 120.0 : 1450.0, .date = QDateTime(date, QTime(0, 0)),
                            .createdAt = QDateTime(date, QTime(11, 0))});
        payments.append({.id = QStringLiteral("pay-%1").arg(day), .customerMobile = "9876510002", .amount = 500,
                         .paymentMode = "cash", .note = "Part payment", .createdAt = QDateTime(date, QTime(12, 30))});
        // Paid and due parts add up to the subtotal: 3000 + 1200 = 4200.
        purchases.push_back({.id = QStringLiteral("pur-%1").arg(day), .invoiceNo = QStringLiteral("SUP-%1").arg(200 + day),
                             .supplierName = "Metro Wholesale", .date = QDateTime(date, QTime(0, 0)), .subtotal = 4200,
                             .paidAmount = 3000, .dueAmount = 1200, .paymentMode = "cash",
                             .createdAt = QDateTime(date, QTime(10, 0))});
        // Name and unit cost repeat row 1 of the item table by hand, so a change there must be
        // made here too.
        movements.append({.productId = "p1", .productName = "Basmati Rice 5 kg", .type = StockMovementType::purchase,
                          .quantity = 10, .previousStock = 4, .newStock = 14, .unitCost = 560,
                          .createdAt = QDateTime(date, QTime(10, 0))});
    }
    // A return of the newest bill's first line, as a credit note of its own.
    const Bill& sold = bills.front();
    // One unit goes back, so the amounts are minus a single unit price: -275 when the bill's first
    // line is item 2. The note is dated ten minutes after the sale, which makes it the newest
    // entry.
    Bill credit{.id = "credit-1", .billNo = "CN-0001", .createdAt = sold.createdAt.addSecs(600),
                .items = {sold.items.front()}, .subtotal = -sold.items.front().price, .total = -sold.items.front().price,
                .cashAmount = -sold.items.front().price, .customerName = sold.customerName,
                .notes = QStringLiteral("CREDIT_NOTE for ") + sold.billNo};
    // The copied line may have sold up to 3 units; one matches the amounts above.
    credit.items.front().quantity = 1;
    // Put in front to keep the list newest first. Prepending can move the list's elements, so
    // `sold` must not be used after this.
    bills.prepend(credit);

    tables = {{.id = "tbl_1", .label = "T1", .sortOrder = 1}, {.id = "tbl_2", .label = "T2", .sortOrder = 2}};
    // Only the first table has a session; the second stays free.
    sessions.append({.id = "s1", .tableId = "tbl_1", .tableLabel = "T1",
                     .openedAt = QDateTime(lastDay, QTime(20, 15)), .waiterName = "Kiran",
                     .lines = {{.lineId = "l1", .productId = "p4", .name = "Parle-G 800 g", .price = 90, .quantity = 2}}});
    held.append({.id = "h1", .label = "Hold 1", .createdAt = QDateTime(lastDay, QTime(19, 40)),
                 .lines = {{.productId = "p2", .quantity = 1, .name = "Amul Butter 500 g", .price = 275}},
                 .customerName = "Ravi Kumar"});
}

// The callbacks read this object's lists when called, so it must outlive them, and a test can
// still change a list after handing them out. Sessions ignore the period asked for, and supplier
// payments are always empty.
ReportSources ReportScreenShop::sources() {
    return {
        .bills = [this](const BillPeriod& period) -> std::expected<QList<Bill>, Failure> {
            // Noted before filtering, so a test can see which periods a report asked for even when
            // no bill matched.
            periodsRead->push_back(period);
            // Both ends of the period count: a bill made exactly at `from` or `to` is kept.
            // Movements below follow the same rule.
            QList<Bill> kept;
            for (const Bill& bill : bills)
                if (bill.createdAt >= period.from && bill.createdAt <= period.to) kept.append(bill);
            return kept;
        },
        .products = [this] { return std::expected<std::vector<Product>, Failure>(products); },
        .expenses = [this] { return std::expected<std::vector<Expense>, Failure>(expenses); },
        .movements = [this](const BillPeriod& period) -> std::expected<QList<StockMovement>, Failure> {
            QList<StockMovement> kept;
            for (const StockMovement& movement : movements)
                if (movement.createdAt >= period.from && movement.createdAt <= period.to) kept.append(movement);
            return kept;
        },
        .payments = [this] { return std::expected<QList<CustomerPayment>, Failure>(payments); },
        .customerDues = [this] { return std::expected<QList<CustomerDueSnapshot>, Failure>(customerDues); },
        .purchases = [this] { return std::expected<std::vector<PurchaseInvoice>, Failure>(purchases); },
        .supplierPayments = [] { return std::expected<std::vector<SupplierPayment>, Failure>(); },
        .sessions = [this](const BillPeriod&) { return sessions; },
        .tables = [this] { return tables; },
        .lotsOnHand = [this] { return lots; },
        .heldTickets = [this] { return held; },
    };
}

}  // namespace morvane::test
