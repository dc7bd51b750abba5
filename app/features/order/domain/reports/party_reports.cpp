// Purchase, expense and party reports.
#include "features/order/domain/reports/party_reports.h"

#include <QSet>

#include <algorithm>
#include <cmath>

#include "core/utils/number_text.h"
#include "features/order/domain/reports/customer_due_lookup.h"
#include "features/order/domain/reports/dated_lines.h"
#include "features/order/domain/reports/keyed_totals.h"
#include "features/order/domain/return_quote.h"

namespace morvane::reports {

using namespace report_rules;

namespace {

// Builds the table shared by purchases and purchase returns. Rows keep the order of the movements
// given, and the total adds up unrounded amounts. The caller names the two summary figures and
// says whether a blank supplier or reference goes through orDash() or stays as it is.
ReportResult movementList(ReportType type, const MovementRefs& movements, bool dashWhenEmpty, const QString& countKey,
                          const QString& amountKey) {
    ReportResult result{.type = type,
                        .columns = {"Date", "Product", "Qty", "Unit Cost", "Amount", "Supplier", "Ref No"}};
    double total = 0;
    for (const StockMovement* movement : movements) {
        const double amount = movement->quantity * movement->unitCost;
        total += amount;
        result.rows.append({dt(movement->createdAt), movement->productName, plainNumber(movement->quantity),
                            money(movement->unitCost), money(amount),
                            dashWhenEmpty ? orDash(movement->supplier) : movement->supplier,
                            dashWhenEmpty ? orDash(movement->referenceNo) : movement->referenceNo});
    }
    result.summary.set(countKey, count(result.rows.size()));
    result.summary.set(amountKey, money(total));
    return result;
}

// Adds up sizes, so a credit note's negative tenders give what was refunded as a positive figure.
// The ledger then picks the side it belongs on.
double paidAtCounter(const Bill& bill) {
    return std::fabs(bill.cashAmount) + std::fabs(bill.cardAmount) + std::fabs(bill.upiAmount);
}

// What the goods already brought back from the bill were refunded at, as the return worked it.
double returnedWorth(const Bill& bill) {
    // Works on a copy because the loop clears the returned counts: the quote is asked for the same
    // quantities as if none of them had come back yet.
    Bill sold = bill;
    ReturnRequest back;
    for (int i = 0; i < sold.items.size(); ++i) {
        if (!(sold.items[i].returnedQty > 0)) continue;
        // Requests are keyed by the line's position, so the copy must keep the bill's items in
        // their order.
        back[ReturnQuote::lineKey(i)] = sold.items[i].returnedQty;
        sold.items[i].returnedQty = 0;
    }
    // With nothing returned the worth is 0 and no quote is made.
    return back.empty() ? 0 : roundHalfAwayFromZero(ReturnQuote::refundOf(ReturnQuote::lines(sold, back)), 2);
}

}  // namespace

// Narrows the given purchases to one product when the filter names one. The period is not checked
// here, so the caller passes purchases already limited to it.
ReportResult purchaseReport(const MovementRefs& purchases, const ReportFilters& filters) {
    MovementRefs picked;
    for (const StockMovement* movement : purchases)
        if (!filters.productId || movement->productId == *filters.productId) picked.push_back(movement);
    return movementList(ReportType::purchase, picked, false, "Entries", "Total Purchase");
}

ReportResult purchaseReturnReport(const QList<StockMovement>& movements, const ReportFilters& filters,
                                  const QDateTime& now) {
    return movementList(ReportType::purchaseReturn,
                        movementsOf(movements, StockMovementType::purchaseReturn, filters, now), true, "Returns",
                        "Amount");
}

ReportResult expenseReport(const ExpenseRefs& expenses) {
    ReportResult result{.type = ReportType::expense, .columns = {"Date", "Title", "Category", "Amount", "Notes"}};
    double total = 0;
    for (const Expense* expense : expenses) {
        total += expense->amount;
        result.rows.append(
            {d(expense->date), expense->title, expense->displayLabel(), money(expense->amount), expense->notes});
    }
    result.summary.set("Entries", count(result.rows.size()));
    result.summary.set("Total Expenses", money(total));
    return result;
}

// Groups expenses by their display label, so categories that show the same label share a row.
ReportResult expenseCategoryReport(const ExpenseRefs& expenses) {
    struct Category {
        QString label;
        double amount = 0;
        int count = 0;
    };
    KeyedTotals<Category> categories;
    double total = 0;
    for (const Expense* expense : expenses) {
        const QString label = expense->displayLabel();
        Category& category = categories.at(label, Category{.label = label});
        category.amount += expense->amount;
        ++category.count;
        total += expense->amount;
    }
    // Sorted in place, which leaves the positions remembered by KeyedTotals out of step with the
    // records. Don't call at() on it after this.
    std::vector<Category>& sorted = categories.records();
    std::sort(sorted.begin(), sorted.end(), [](const Category& a, const Category& b) { return a.amount > b.amount; });
    ReportResult result{.type = ReportType::expenseCategory, .columns = {"Category", "Entries", "Amount", "Share %"}};
    // The share is of the unrounded total: 5000 out of 6200 is about 80.6 percent. A total too
    // small to count shows 0% instead of dividing by it.
    for (const Category& category : sorted)
        result.rows.append({category.label, count(category.count), money(category.amount),
                            total > kAmountPresent ? percent(category.amount / total * 100) : QStringLiteral("0%")});
    result.summary.set("Categories", count(result.rows.size()));
    result.summary.set("Total", money(total));
    return result;
}

// Lists every given invoice that still owes more than the smallest counted amount, largest due
// first. No period applies, as a debt stays owed whenever the goods came.
ReportResult supplierDuesReport(const std::vector<PurchaseInvoice>& invoices) {
    std::vector<const PurchaseInvoice*> due;
    QSet<QString> suppliers;
    for (const PurchaseInvoice& invoice : invoices) {
        if (!(invoice.dueAmount > kAmountPresent)) continue;
        due.push_back(&invoice);
        // Invoices without a supplier name count together as one supplier in the summary, while
        // their rows keep the blank name.
        suppliers.insert(invoice.supplierName.isEmpty() ? QStringLiteral("Unknown") : invoice.supplierName);
    }
    std::sort(due.begin(), due.end(),
              [](const PurchaseInvoice* a, const PurchaseInvoice* b) { return a->dueAmount > b->dueAmount; });
    ReportResult result{.type = ReportType::supplierDues, .columns = {"Invoice", "Supplier", "Date", "Due"}};
    double total = 0;
    for (const PurchaseInvoice* invoice : due) {
        total += invoice->dueAmount;
        result.rows.append({invoice->invoiceNo, invoice->supplierName, d(invoice->date), money(invoice->dueAmount)});
    }
    result.summary.set("Invoices", count(result.rows.size()));
    result.summary.set("Suppliers", count(suppliers.size()));
    result.summary.set("Total due", money(total));
    return result;
}

// Gathers rows from two sources, the customers' accounts and then the period's bills of unknown
// customers, and sorts them together by due. The due is kept as a number beside the cells for the
// sorting and the total.
ReportResult pendingInvoicesReport(const BillRefs& bills, const QList<CustomerDueSnapshot>& customers,
                                   const ReportFilters& filters) {
    struct Pending {
        QStringList cells;
        double due = 0;
    };
    std::vector<Pending> pending;
    const auto owing = [](const Bill& bill) {
        return !bill.isVoided && !report_rules::isCreditNote(bill) && bill.dueAmount > kAmountPresent;
    };
    // Total = Paid + Returned + Due. Goods brought back and taken off the due are no payment: a
    // bill that still owes took its returns off the due whole, so what settled it beyond the
    // counter's tenders is first the returned goods' worth, and the rest was collected.
    const auto add = [&](const Bill& bill, const QString& name, const QString& mobile) {
        // For a bill of 400 with nothing taken at the counter, goods worth 135 returned and 215
        // still due, 185 was settled since: 135 by the return and 50 by collection, so Paid shows
        // 50. A negative difference counts as nothing settled.
        const double settledSince = std::max(0.0, bill.total - bill.counterTaken() - bill.dueAmount);
        // Capped at what was settled since, so the returned worth cannot eat into the counter's
        // tenders and push Paid below them.
        const double returned = std::min(returnedWorth(bill), settledSince);
        // Taken as the remainder, so Paid, Returned and Due add up to the total before rounding
        // for display.
        const double paid = bill.total - bill.dueAmount - returned;
        pending.push_back({{bill.billNo, dt(bill.createdAt), orWalkIn(name), orDash(mobile), money(bill.total),
                            money(paid), money(returned), money(bill.dueAmount)},
                           bill.dueAmount});
    };
    // A customer's dues are their account's: every bill still owing, whenever it was made, and what
    // they owe outside any bill. What the customer search narrows, it narrows here too.
    const QString query = filters.customerQuery.trimmed().toLower();
    for (const CustomerDueSnapshot& customer : customers) {
        // The name is matched without regard to case, the mobile as typed. A blank search keeps
        // every customer.
        if (!query.isEmpty() && !customer.name.toLower().contains(query) && !customer.mobile.contains(query)) continue;
        // These rows show the account's name and mobile rather than those written on the bill.
        for (const Bill& bill : customer.owing)
            if (owing(bill)) add(bill, customer.name, customer.mobile);
        // A due outside any bill has no date and nothing paid or returned. It is a row like the
        // others, so it also counts in the Invoices figure.
        if (customer.openingDue > kAmountPresent)
            pending.push_back({{QStringLiteral("Opening due"), QStringLiteral("\u2014"), orWalkIn(customer.name),
                                orDash(customer.mobile), money(customer.openingDue), "0.00", "0.00",
                                money(customer.openingDue)},
                               customer.openingDue});
    }
    // Bills of no known customer are the period's, as filtered.
    const CustomerDueLookup dues(customers);
    for (const Bill* bill : bills)
        if (owing(*bill) && !dues.of(bill->customerMobile)) add(*bill, bill->customerName, bill->customerMobile);
    // Stable, so rows with equal dues keep the order they were gathered in: customers' accounts
    // first, then the other bills.
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.due > b.due; });
    ReportResult result{.type = ReportType::pendingInvoices,
                        .columns = {"Invoice", "Date", "Customer", "Mobile", "Total", "Paid", "Returned", "Due"}};
    double total = 0;
    for (Pending& row : pending) {
        total += row.due;
        result.rows.append(std::move(row.cells));
    }
    result.summary.set("Invoices", count(result.rows.size()));
    result.summary.set("Due", money(total));
    return result;
}

ReportResult partyLedgerReport(const BillRefs& bills, const QList<CustomerPaymentSnapshot>& payments,
                               const ReportFilters& filters, const QDateTime& now) {
    std::vector<DatedLine> lines;  // in: credit, out: debit
    // What was paid or refunded at the counter settles the bill there and then, so the balance is
    // what customers still owe. A collected due reaches the ledger once, as its receipt: collections
    // leave the bills' tenders as the counter took them.
    for (const Bill* bill : bills) {
        if (bill->isVoided) continue;
        const bool isReturn = report_rules::isCreditNote(*bill);
        const double whole = std::fabs(bill->total);
        const double counter = paidAtCounter(*bill);
        // A sale debits its total and credits what was paid; a return does the reverse. A split
        // sale of 236 paid in full is 236 on both sides, a credit sale of 400 is debit 400 alone,
        // and a return of 135 taken off the due is credit 135 alone.
        const double debit = isReturn ? counter : whole;
        const double credit = isReturn ? whole : counter;
        // The line takes its credit before its debit, while the cells show Debit before Credit.
        // Swapping either pair would turn the totals or the columns round.
        lines.push_back({bill->createdAt, credit, debit,
                         {dt(bill->createdAt), orWalkIn(bill->customerName), orDash(bill->customerMobile),
                          isReturn ? QStringLiteral("Sale return") : QStringLiteral("Sale"), bill->billNo,
                          money(debit), money(credit)}});
    }
    const ReportPeriod period = filters.dateRange(now);
    for (const CustomerPaymentSnapshot& payment : payments) {
        if (!inPeriod(payment.createdAt, period)) continue;
        // A receipt is credit only. Its Ref is the note, or the payment mode when there is no
        // note.
        lines.push_back({payment.createdAt, payment.amount, 0,
                         {dt(payment.createdAt), QStringLiteral("\u2014"), orDash(payment.customerMobile), "Receipt",
                          payment.note.isEmpty() ? payment.paymentMode : payment.note, "0.00",
                          money(payment.amount)}});
    }
    ReportResult result{.type = ReportType::partyLedger,
                        .columns = {"Date", "Party", "Mobile", "Type", "Ref", "Debit", "Credit"}};
    // The totals come back in the lines' own order, in before out, so credit must be named first.
    const auto [credit, debit] = appendNewestFirst(lines, result);
    result.summary.set("Lines", count(result.rows.size()));
    result.summary.set("Debit", money(debit));
    result.summary.set("Credit", money(credit));
    // Covers just the lines listed: a sale of 400, a return of 135 off its due and a receipt of
    // 250 leave 15. Dues from before the period are not in it.
    result.summary.set("Balance", money(debit - credit));
    return result;
}

// Sets customers' dues against what is owed to suppliers. Neither side is limited to a period, and
// customers come before suppliers in the rows.
ReportResult partyBalanceReport(const QList<CustomerDueSnapshot>& customers, const std::vector<PurchaseInvoice>& invoices) {
    struct Supplier {
        QString name;
        double amount = 0;
    };
    KeyedTotals<Supplier> suppliers;
    for (const PurchaseInvoice& invoice : invoices) {
        // The threshold applies to each invoice before it is added, so tiny leftovers do not build
        // up into a supplier's balance.
        if (!(invoice.dueAmount > kAmountPresent)) continue;
        const QString name = invoice.supplierName.isEmpty() ? QStringLiteral("Supplier") : invoice.supplierName;
        // Gives one row per supplier name; invoices without a name are added together under
        // "Supplier".
        suppliers.at(name, Supplier{.name = name}).amount += invoice.dueAmount;
    }
    ReportResult result{.type = ReportType::partyBalance,
                        .columns = {"Party", "Mobile", "Kind", "Receivable", "Payable"}};
    double receivable = 0, payable = 0;
    // What each customer owes is what the customer list shows, opening due included: the kept dues
    // of every bill they ever had, not only of the bills a period loaded.
    for (const CustomerDueSnapshot& customer : customers) {
        // Skips settled accounts, and negative dues as well, so one customer's credit does not
        // lower what the others owe.
        if (!(customer.due > kAmountPresent)) continue;
        receivable += customer.due;
        result.rows.append({orWalkIn(customer.name), orDash(customer.mobile), "Customer", money(customer.due), "0.00"});
    }
    for (const Supplier& supplier : suppliers.records()) {
        payable += supplier.amount;
        result.rows.append({supplier.name, QStringLiteral("\u2014"), "Supplier", "0.00", money(supplier.amount)});
    }
    result.summary.set("Receivable", money(receivable));
    result.summary.set("Payable", money(payable));
    result.summary.set("Parties", count(result.rows.size()));
    return result;
}

}  // namespace morvane::reports
