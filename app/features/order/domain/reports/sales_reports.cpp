// Sales reports.
#include "features/order/domain/reports/sales_reports.h"

#include <cmath>

#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/utils/number_text.h"
#include "features/order/domain/credit_note.h"
#include "features/order/domain/reports/cells_by_value.h"
#include "features/order/domain/reports/customer_due_lookup.h"
#include "features/order/domain/reports/keyed_totals.h"
#include "features/order/domain/walk_in_customer.h"

namespace morvane::reports {

using namespace report_rules;

namespace {

// Credit notes are left out here rather than subtracted, so a report that filters with this shows
// each sale as it was billed, and a later return does not lower its figures.
bool isCountedSale(const Bill& bill) {
    return !bill.isVoided && !report_rules::isCreditNote(bill);
}

// Sums the quantities as billed: returnedQty is not taken off and no sign is applied, so a caller
// that mixes sales with credit notes has to apply the sign itself, as salesReport does. Units are
// not told apart: 2 kg and 3 pieces give 5. A bill with no lines gives 0.
double lineQty(const Bill& bill) {
    double qty = 0;
    for (const BillLineItem& line : bill.items) qty += line.quantity;
    return qty;
}

double heldQty(const HeldOrderSnapshot& held) {
    double qty = 0;
    for (const HeldOrderLine& line : held.lines) qty += line.qty;
    return qty;
}

}  // namespace

// The register keeps a row for each bill it is given, cancelled ones and credit notes included,
// while the invoice count takes only standing sales. With 4 sales, 2 credit notes and 1 cancelled
// bill there are 7 rows and Invoices says 4, so the count must not be taken from the rows.
ReportResult salesReport(const BillRefs& bills) {
    // Designated initializers have to follow the order in which ReportResult declares its members,
    // so type stays ahead of columns. Each row appended below must list its cells in the order of
    // these headings.
    ReportResult result{.type = ReportType::sales,
                        .columns = {"Invoice", "Date", "Customer", "Mobile", "Items", "Subtotal", "Discount",
                                    "GST", "Total", "Payment", "Status"}};
    result.rows.reserve(static_cast<qsizetype>(bills.size()));
    double qty = 0;
    double total = 0;
    qsizetype invoices = 0;  // the sales standing, as the day end counts them
    for (const Bill* bill : bills) {
        if (!bill->isVoided && !report_rules::isCreditNote(*bill)) ++invoices;
        // A credit note's lines carry positive quantities: they count back, not twice.
        qty += signOf(*bill) * lineQty(*bill);
        total += bill->total;
        result.rows.append({bill->billNo, dt(bill->createdAt), shownCustomerName(bill->customerName), bill->customerMobile,
                            count(bill->items.size()), money(bill->subtotal), money(bill->discountAmount),
                            money(bill->gstAmount), money(bill->total), bill->settlementSummary(),
                            bill->isVoided ? t(QStringLiteral("Cancelled")) : t(QStringLiteral("Completed"))});
    }
    result.summary.set("Invoices", count(invoices));
    result.summary.set("Quantity Sold", Qty::format(qty));
    result.summary.set("Total Sales", money(total));
    return result;
}

// Works in two passes: the first gathers what stayed sold per item, the second ranks the items
// against the median, which cannot be known until the last line is in. Returns come off the line
// that was sold, through its returnedQty.
ReportResult itemSalesReport(const BillRefs& bills, const ReportFilters& filters, const ProductsById& products) {
    struct Item {
        double amount = 0;
        double qty = 0;
        // When lines of one item carry different units, the last line's unit labels the whole
        // quantity; the quantities are added without conversion.
        QString unit;
        // The name is the last line's, worked out once at the end: it reads the product's attributes.
        const BillLineItem* lastLine = nullptr;
        // Kept with lastLine as a matching pair, since soldName needs both. Both are borrowed
        // pointers, so the bills and products must stay alive and unmoved until the rows are
        // built; lastProduct is null when the line's product was not found.
        const Product* lastProduct = nullptr;
    };
    KeyedTotals<Item> items;
    for (const Bill* bill : bills) {
        if (bill->isVoided || bill->notes.startsWith(QLatin1String("CREDIT_NOTE"))) continue;
        for (const BillLineItem& line : bill->items) {
            if (filters.productId && line.productId != *filters.productId) continue;
            const Product* product = productOf(products, line.productId);
            // A line whose product is not found has no category to read and is compared as an
            // empty one.
            if (filters.hasCategory() && (product ? product->category : QString()) != *filters.category) continue;
            const double sold = line.quantity - line.returnedQty;
            // Written as a negated comparison so that a NaN quantity is skipped too. A line
            // returned in full adds nothing and does not create an item, which would otherwise
            // pull the median down.
            if (!(sold > kQtyPresent)) continue;
            // The part of the line that was kept: 5 billed and 2 returned gives 3 / 5 = 0.6, so at
            // a net price of 10 the amount below is 10 * 5 * 0.6 = 30. The test on the quantity
            // avoids dividing by something close to zero.
            const double share = std::fabs(line.quantity) > kQtyPresent ? sold / line.quantity : 0;
            // Lines without a product id are grouped by their name, so two different goods typed
            // in under one name share a row.
            Item& item = items.at(product, line.productId.isEmpty() ? line.name : line.productId);
            QString unit = line.unit.trimmed();
            // A line with a blank unit takes its product's unit; with no product it keeps the one
            // an earlier line gave, so a blank does not wipe it.
            if (unit.isEmpty()) unit = product ? product->unit : item.unit;
            item.amount += line.unitNet() * line.quantity * share;
            item.qty += sold;
            item.unit = unit;
            item.lastLine = &line;
            item.lastProduct = product;
        }
    }
    std::vector<Item>& sorted = items.records();
    std::sort(sorted.begin(), sorted.end(), [](const Item& a, const Item& b) { return a.qty > b.qty; });
    // Needs the sort above. With an even count this picks the lower of the two middle quantities:
    // 8, 6, 2 and 1 give sorted[2] = 2. Fast then starts at 3, so 8 and 6 are Fast, 2 is Normal,
    // and 1, being half the median, is Slow. A lone item is its own median and comes out Normal.
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2].qty;
    const double slowAtMost = std::min(median / 2, 1073741824.0);

    ReportResult result{.type = ReportType::itemSales, .columns = {"Item", "Qty Sold", "Amount", "Velocity"}};
    double qty = 0;
    double amount = 0;
    int fast = 0;
    int slow = 0;
    for (const Item& item : sorted) {
        QString velocity = QStringLiteral("Normal");
        if (item.qty >= 1.5 * median) {
            velocity = QStringLiteral("Fast");
            ++fast;
        } else if (item.qty <= slowAtMost) {
            velocity = QStringLiteral("Slow");
            ++slow;
        }
        qty += item.qty;
        amount += item.amount;
        result.rows.append({soldName(*item.lastLine, item.lastProduct), Qty::formatWithUnit(item.unit, item.qty), money(item.amount), velocity});
    }
    result.summary.set("Items", count(result.rows.size()));
    result.summary.set("Total Qty", Qty::format(qty));
    result.summary.set("Total Amount", money(amount));
    result.summary.set("Fast", count(fast));
    result.summary.set("Slow", count(slow));
    return result;
}

// Quantities and amounts are added with the bill's sign, so a category whose returns outweigh its
// sales in these bills ends with negative figures and sorts to the bottom.
ReportResult categorySalesReport(const BillRefs& bills, const ReportFilters& filters,
                                 const ProductsById& products) {
    struct Category {
        QString name;
        double amount = 0;
        double qty = 0;
    };
    KeyedTotals<Category> categories;
    // A named local, not a literal in the conditional below, so that the reference to the name has
    // something that outlives the loop body to bind to.
    const QString kUncategorized = QStringLiteral("Uncategorized");
    for (const Bill* bill : bills) {
        // A return takes its lines back off the category it was sold in.
        const double sign = signOf(*bill);
        for (const BillLineItem& line : bill->items) {
            const Product* product = productOf(products, line.productId);
            const QString& name = product ? product->category : kUncategorized;
            // The filter compares the name the row will show, so lines without a product are
            // reached by filtering on "Uncategorized".
            if (filters.hasCategory() && name != *filters.category) continue;
            // The third argument gives a new record its name; amount and qty start from their zero
            // defaults.
            Category& category = categories.at(product, name, Category{.name = name});
            category.amount += sign * line.unitNet() * line.quantity;
            category.qty += sign * line.quantity;
        }
    }
    std::vector<Category>& sorted = categories.records();
    std::sort(sorted.begin(), sorted.end(), [](const Category& a, const Category& b) { return a.amount > b.amount; });
    ReportResult result{.type = ReportType::categorySales, .columns = {"Category", "Qty Sold", "Amount"}};
    double amount = 0;
    for (const Category& category : sorted) {
        amount += category.amount;
        result.rows.append({category.name, Qty::format(category.qty), money(category.amount)});
    }
    result.summary.set("Categories", count(result.rows.size()));
    result.summary.set("Total Amount", money(amount));
    return result;
}

// The bills are taken as given, already chosen by the caller, but the payments are not: they are
// narrowed here to the period that the filters and now describe.
ReportResult paymentReport(const BillRefs& bills, const QList<CustomerPaymentSnapshot>& payments,
                           const ReportFilters& filters, const QDateTime& now) {
    double cash = 0, upi = 0, card = 0, credit = 0;
    for (const Bill* bill : bills) {
        // A refund is money out, which the returns show; what was taken stays what was taken.
        if (bill->isVoided || report_rules::isCreditNote(*bill)) continue;
        cash += bill->cashAmount;
        upi += bill->upiAmount;
        card += bill->cardAmount;
        credit += bill->creditGiven();
    }
    const ReportPeriod period = filters.dateRange(now);
    double collections = 0;
    for (const CustomerPaymentSnapshot& payment : payments)
        if (inPeriod(payment.createdAt, period)) collections += payment.amount;
    // Credit given is no money taken: it is shown beside the takings and comes in as a collection.
    ReportResult result{.type = ReportType::payment,
                        .columns = {"Payment Method", "Amount"},
                        .rows = {{"Cash", money(cash)},
                                 {"UPI", money(upi)},
                                 {"Card", money(card)},
                                 {"Collections", money(collections)},
                                 {"Credit (Due)", money(credit)}}};
    // With 230 cash, 100 UPI, no card and 340 collected this gives 670; 330 of credit given would
    // stay out of it. Adding credit here would count the same money twice once the customer pays
    // it.
    result.summary.set("Total Collected", money(cash + card + upi + collections));
    result.summary.set("Credit given", money(credit));
    return result;
}

// Rows come only from bills: a customer who paid in the period but has no bill among these gets no
// row, and that payment is not shown. The first loop gathers per customer, the second settles
// paid, due and total, and the sort must wait for it because it ranks by the settled total.
ReportResult customerReport(const BillRefs& bills, const QList<CustomerPaymentSnapshot>& payments,
                            const QList<CustomerDueSnapshot>& customers, const ReportFilters& filters,
                            const QDateTime& now) {
    struct Customer {
        int bills = 0;
        // While the bills are read this is the sum of their dues. It stands for customers without
        // an account and is replaced by the account's due for the others.
        double due = 0;
        QString mobile;
        QString name;
        double paid = 0;
        double total = 0;
        // Points into the customers list and is null for a buyer who has no account there. It
        // decides which of the two ways of working out paid and total applies.
        const CustomerDueSnapshot* kept = nullptr;
    };
    const CustomerDueLookup dues(customers);
    KeyedTotals<Customer> rows;
    for (const Bill* bill : bills) {
        if (bill->isVoided) continue;
        // A known customer is one row whatever name a bill spelt; anyone else is grouped as billed.
        const CustomerDueSnapshot* kept = dues.of(bill->customerMobile);
        // The \x01 prefix keeps an account's phone key from ever matching a key made of a billed
        // name and mobile. The key is taken from the account's mobile, not the bill's, so
        // differently written numbers that find the same account meet in one row.
        Customer& row = rows.at(kept ? QStringLiteral("\x01") + PhoneNumber::key(kept->mobile)
                                     : bill->customerName + QLatin1Char('|') + bill->customerMobile);
        ++row.bills;
        row.total += bill->total;
        row.paid += bill->counterTaken();
        row.due += bill->dueAmount;
        row.name = kept ? kept->name : bill->customerName;
        row.mobile = kept ? kept->mobile : bill->customerMobile;
        row.kept = kept;
    }
    const ReportPeriod period = filters.dateRange(now);
    for (Customer& row : rows.records()) {
        // Example: bills of 500 with 120 still due show 380 paid. This replaces the counter
        // takings summed above, because payments are not matched to a buyer without an account.
        if (!row.kept) {
            // Paid is what settled the bills, at the counter or collected since.
            row.paid = row.total - row.due;
            continue;
        }
        // What a customer owes is their account's, opening due and older bills included. Paid is
        // the money they gave in the period, at the counter and against dues; the total is what
        // they had to settle: what they owed before the period and what it billed them.
        for (const CustomerPaymentSnapshot& payment : payments)
            if (inPeriod(payment.createdAt, period) && dues.of(payment.customerMobile) == row.kept)
                row.paid += payment.amount;
        row.due = row.kept->due;
        // Must follow the payments and the account's due. With 20 taken at the counter, 100
        // collected and 50 still owed, the total is 170, whatever the bills add up to.
        row.total = row.paid + row.due;
    }
    std::vector<Customer>& sorted = rows.records();
    std::sort(sorted.begin(), sorted.end(), [](const Customer& a, const Customer& b) { return a.total > b.total; });
    ReportResult result{.type = ReportType::customer,
                        .columns = {"Customer", "Mobile", "Bills", "Total", "Paid", "Outstanding"}};
    double total = 0, due = 0;
    for (const Customer& customer : sorted) {
        total += customer.total;
        due += customer.due;
        result.rows.append({customer.name, customer.mobile, count(customer.bills), money(customer.total),
                            money(customer.paid), money(customer.due)});
    }
    result.summary.set("Customers", count(result.rows.size()));
    result.summary.set("Grand Total", money(total));
    result.summary.set("Outstanding", money(due));
    return result;
}

// The rows list the bills in the order given, while the persons' totals go to the summary only.
// Both are fed by the same counted sales, so the persons' totals add up to Sales.
ReportResult salePersonSalesReport(const BillRefs& bills) {
    struct Person {
        QString name;
        double total = 0;
    };
    KeyedTotals<Person> persons;
    ReportResult result{.type = ReportType::salePersonSales,
                        .columns = {"Person", "Bill", "Date", "Customer", "Sales"}};
    double sales = 0;
    for (const Bill* bill : bills) {
        if (!isCountedSale(*bill)) continue;
        const QString name = salePerson(*bill);
        persons.at(name, Person{.name = name}).total += bill->total;
        sales += bill->total;
        result.rows.append({name, bill->billNo, dt(bill->createdAt), orWalkIn(bill->customerName), money(bill->total)});
    }
    result.summary.set("Sales", money(sales));
    result.summary.set("People", count(static_cast<qsizetype>(persons.records().size())));
    // Names come from data, so they are added with setListed and a kind, apart from the fixed
    // labels set above.
    for (const Person& person : persons.records())
        result.summary.setListed(person.name, QStringLiteral("person"), money(person.total));
    return result;
}

// Takes no filters: each held order passed in is listed and summed, and all carry the status Open.
ReportResult estimateReport(const QList<HeldOrderSnapshot>& held) {
    ReportResult result{.type = ReportType::estimate,
                        .columns = {"Estimate", "Date", "Customer", "Mobile", "Items", "Amount", "Status"}};
    double amount = 0;
    for (const HeldOrderSnapshot& order : held) {
        amount += order.total;
        result.rows.append({order.label, dt(order.createdAt), orWalkIn(order.customerName),
                            orDash(order.customerMobile), count(order.lines.size()), money(order.total), "Open"});
    }
    result.summary.set("Open estimates", count(held.size()));
    result.summary.set("Amount", money(amount));
    return result;
}

// Held orders come first and billed ones after. Orders counts both kinds and Open only the held: 2
// held and 5 counted sales give 7 and 2.
ReportResult orderReport(const BillRefs& bills, const QList<HeldOrderSnapshot>& held) {
    ReportResult result{.type = ReportType::orderReport,
                        .columns = {"Order", "Date", "Customer", "Lines", "Qty", "Amount", "Status"}};
    for (const HeldOrderSnapshot& order : held)
        result.rows.append({order.label, dt(order.createdAt), orWalkIn(order.customerName), count(order.lines.size()),
                            Qty::format(heldQty(order)), money(order.total), "Open"});
    for (const Bill* bill : bills) {
        if (!isCountedSale(*bill)) continue;
        // A bill is Due only when what is owed exceeds kAmountPresent, so a tiny remainder left by
        // floating point arithmetic does not mark it so.
        result.rows.append({bill->billNo, dt(bill->createdAt), orWalkIn(bill->customerName),
                            count(bill->items.size()), Qty::format(lineQty(*bill)), money(bill->total),
                            bill->dueAmount > kAmountPresent ? QStringLiteral("Due") : QStringLiteral("Billed")});
    }
    result.summary.set("Orders", count(result.rows.size()));
    result.summary.set("Open", count(held.size()));
    return result;
}

ReportResult itemOrderReport(const BillRefs& bills, const QList<HeldOrderSnapshot>& held) {
    ReportResult result{.type = ReportType::itemOrder,
                        .columns = {"Order", "Item", "Qty", "Rate", "Amount", "Status"}};
    // Counted ahead with the same conditions as the loops that add the rows, so that the list is
    // reserved once at its final size. Change the two together.
    qsizetype lines = 0;
    for (const HeldOrderSnapshot& order : held) lines += order.lines.size();
    for (const Bill* bill : bills)
        if (isCountedSale(*bill)) lines += bill->items.size();
    result.rows.reserve(lines);
    // An amount's cell with the paisa it shows: the summary adds the amounts as the cells show
    // them, so it matches what the user can add up by hand.
    struct Amount {
        QString text;
        double shown = 0;
    };
    // Kept apart because one number reads differently in each column: 2 as a quantity goes through
    // Qty::format and as a rate through money.
    CellsByValue<QString> qtys;
    CellsByValue<QString> rates;
    CellsByValue<Amount> amounts;
    const QString open = QStringLiteral("Open");
    const QString billed = QStringLiteral("Billed");
    double amount = 0;
    // Held and billed lines both pass through here, so their rounding and their share of the
    // summary cannot drift apart. The six cells follow the order of the headings.
    auto addRow = [&](const QString& order, const QString& item, double qty, double rate, const QString& status) {
        const Amount& cell = amounts.of(rate * qty, [](double value) {
            // Example: a rate of 1.25 for 0.5 is 0.625, shown as 0.63. Two such lines add up to
            // 1.26, as the column reads, and not to the unrounded 1.25.
            return Amount{.text = money(value), .shown = roundHalfAwayFromZero(value, 2)};
        });
        // One infinite or NaN amount would spoil the whole sum, so it is left out of it; its row
        // is still listed.
        if (std::isfinite(cell.shown)) amount += cell.shown;
        QStringList row;
        row.reserve(6);
        row << order << item << qtys.of(qty, [](double value) { return Qty::format(value); })
            << rates.of(rate, money) << cell.text << status;
        result.rows.append(std::move(row));
    };
    for (const HeldOrderSnapshot& order : held)
        for (const HeldOrderLine& line : order.lines) addRow(order.label, line.name, line.qty, line.rate, open);
    for (const Bill* bill : bills) {
        if (!isCountedSale(*bill)) continue;
        for (const BillLineItem& line : bill->items) {
            // The line's own variant label only: these rows show the line as it was billed.
            addRow(bill->billNo, soldName(line, nullptr), line.quantity, line.unitNet(), billed);
        }
    }
    result.summary.set("Lines", count(result.rows.size()));
    result.summary.set("Amount", money(amount));
    return result;
}

// Gathers returns from two sources: credit notes, valued at what was billed, then stock returns
// made without a bill, valued at cost. The skip in the second loop keeps the sources from
// overlapping, so two credit notes of 50 and 90 give 2 returns and 140 even though their stock
// came back as well.
ReportResult saleReturnReport(const BillRefs& bills, const QList<StockMovement>& movements,
                              const ReportFilters& filters, const QDateTime& now) {
    ReportResult result{.type = ReportType::saleReturn, .columns = {"Date", "Note", "Customer", "Detail", "Amount"}};
    double amount = 0;
    for (const Bill* bill : bills) {
        if (bill->isVoided || !report_rules::isCreditNote(*bill)) continue;
        // Returns are shown as positive amounts whichever sign the credit note's total carries.
        const double a = std::fabs(bill->total);
        amount += a;
        QString detail = bill->notes;
        const qsizetype at = detail.indexOf(QLatin1String("CREDIT_NOTE for "));
        // 16 is the length of "CREDIT_NOTE for " with its trailing space, so "CREDIT_NOTE for
        // INV-1" becomes "Bill INV-1". The two must change together. Notes without that text are
        // shown as they are.
        if (at >= 0) detail.replace(at, 16, QStringLiteral("Bill "));
        result.rows.append({dt(bill->createdAt), bill->billNo, orDash(bill->customerName), detail, money(a)});
    }
    for (const StockMovement* movement : movementsOf(movements, StockMovementType::saleReturn, filters, now)) {
        // A bill's return is its credit note above; its stock coming back is no second return. The
        // note names the credit note where the bill's id is lost (a sync before ids travelled).
        if (!movement->billId.isEmpty() || movement->note.startsWith(QLatin1String("Bill return")) ||
            isReturnStockNote(movement->note))
            continue;
        // A stock movement carries no selling price here, so the amount is quantity times unit
        // cost: 3 pieces at a cost of 40 show as 120.
        const double a = movement->quantity * movement->unitCost;
        amount += a;
        result.rows.append({dt(movement->createdAt), orDash(movement->referenceNo), QStringLiteral("\u2014"),
                            movement->productName, money(a)});
    }
    result.summary.set("Returns", count(result.rows.size()));
    result.summary.set("Amount", money(amount));
    return result;
}

}  // namespace morvane::reports
