// Day reports.
#include "features/order/domain/reports/day_reports.h"

#include <cmath>

#include "features/order/domain/credit_note.h"
#include "features/order/domain/reports/dated_lines.h"
#include "features/order/domain/reports/report_selection.h"

namespace morvane::reports {

using namespace report_rules;

namespace {

// The expenses of each mode, in the order the modes are listed, the modes without expenses left out.
QList<QStringList> expenseModeRows(const ExpenseRefs& expenses) {
    // A mode missing from this list would get no row of its own, though its expenses still count
    // in the "Expenses" total.
    constexpr ExpensePaymentMode kModes[] = {ExpensePaymentMode::cash, ExpensePaymentMode::upi,
                                              ExpensePaymentMode::card, ExpensePaymentMode::other};
    QList<QStringList> rows;
    for (const ExpensePaymentMode mode : kModes) {
        double spent = 0;
        for (const Expense* expense : expenses)
            if (expense->paymentMode == mode) spent += expense->amount;
        // The absolute value keeps a mode whose sum is negative, while a sum within the threshold
        // of zero, such as a rounding remainder, gives no row.
        if (std::fabs(spent) > kAmountPresent)
            rows.append({QStringLiteral("Expenses (%1)").arg(expensePaymentModeLabel(mode)), money(spent)});
    }
    return rows;
}

}  // namespace

// Bills, expenses, purchases and supplier money are summed as they come, so the caller must have
// narrowed them to the period; only the customer payments are checked against it here. The sums
// are gathered first, then laid out as rows whose order is the order the slip prints.
ReportResult dayEndReport(const BillRefs& bills, const ExpenseRefs& expenses, const MovementRefs& purchases,
                          const QList<CustomerPaymentSnapshot>& payments, const std::vector<SupplierMoney>& suppliers,
                          const ReportFilters& filters, const QDateTime& now) {
    int invoices = 0;
    double sales = 0, cash = 0, upi = 0, card = 0, credit = 0, refunded = 0, offDues = 0;
    for (const Bill* bill : bills) {
        // A voided bill counts nowhere, not even among the invoices.
        if (bill->isVoided) continue;
        // A credit note is split into what was paid back and what was cut from a due. It never
        // lowers "Sales", which stays the sum before returns, unlike in cutoffDayReport.
        if (report_rules::isCreditNote(*bill)) {
            const CreditNoteSettlement settled = settlementOf(*bill);
            refunded += settled.refunded;
            offDues += settled.offDues;
            continue;
        }
        ++invoices;
        sales += bill->total;
        cash += bill->cashAmount;
        upi += bill->upiAmount;
        card += bill->cardAmount;
        // Fixed at the sale, so a later collection never changes a past day: the money collected
        // counts once, as the receipt on the day it came.
        credit += bill->creditGiven();
    }
    const ReportPeriod period = filters.dateRange(now);
    double receipts = 0;
    for (const CustomerPaymentSnapshot& payment : payments)
        if (inPeriod(payment.createdAt, period)) receipts += payment.amount;
    double spent = 0;
    for (const Expense* expense : expenses) spent += expense->amount;
    // Bought is what came in as stock, paid or owed; only what was paid, or paid back, is money.
    double bought = 0;
    // This sum feeds only the "Purchases" row and must stay out of money out, or a purchase would
    // count again when its supplier is paid.
    for (const StockMovement* movement : purchases) bought += movement->quantity * movement->unitCost;
    double paidToSuppliers = 0, supplierRefunds = 0;
    // The conditional picks which of the two sums to add to, so each amount lands in exactly one.
    // Inside this loop the variable hides the money() formatter.
    for (const SupplierMoney& money : suppliers) (money.isPaidOut() ? paidToSuppliers : supplierRefunds) += money.amount;
    // A return taken off a due paid nothing out; only a refund leaves the drawer.
    const double moneyIn = cash + upi + card + receipts + supplierRefunds;
    // Neither total takes in credit given, dues cut by returns or stock bought. With 2100 cash,
    // 1900 UPI, 300 card, 150 collected and 400 spent, money in is 4450, money out 400 and the net
    // 4050.
    const double moneyOut = refunded + spent + paidToSuppliers;

    // "Sale returns" is the sum of the two rows after it: 100 refunded and 50 off dues show as
    // 150, 100 and 50.
    ReportResult result{.type = ReportType::dayEnd,
                        .columns = {"Particular", "Amount"},
                        .rows = {{"Invoices", count(invoices)},
                                 {"Sales", money(sales)},
                                 {"Cash", money(cash)},
                                 {"UPI", money(upi)},
                                 {"Card", money(card)},
                                 {"Credit (due)", money(credit)},
                                 {"Sale returns", money(refunded + offDues)},
                                 {"Returns refunded", money(refunded)},
                                 {"Returns off dues", money(offDues)},
                                 {"Customer receipts", money(receipts)},
                                 {"Expenses", money(spent)}}};
    // Adds nothing on a day without expenses, so the number of rows varies and later rows cannot
    // be found by a fixed index.
    result.rows.append(expenseModeRows(expenses));
    result.rows.append({"Purchases", money(bought)});
    result.rows.append({"Paid to suppliers", money(paidToSuppliers)});
    result.rows.append({"Supplier refunds", money(supplierRefunds)});
    result.rows.append({"Money in", money(moneyIn)});
    result.rows.append({"Money out", money(moneyOut)});
    result.rows.append({QStringLiteral("Net (money in \u2212 money out)"), money(moneyIn - moneyOut)});
    // The summary repeats figures already in the rows; both are formatted from the same sums and
    // have to stay so.
    result.summary.set("Sales", money(sales));
    result.summary.set("Net", money(moneyIn - moneyOut));
    return result;
}

// Each money event becomes a DatedLine: its time for sorting, its in and out as numbers for the
// totals, and its cells as text for the table. The numbers and the cells are written separately,
// so a change to one must be made to the other, or the totals stop matching the lines.
ReportResult dayBookReport(const BillRefs& bills, const ExpenseRefs& expenses,
                           const QList<CustomerPaymentSnapshot>& payments, const std::vector<SupplierMoney>& suppliers,
                           const ReportFilters& filters, const QDateTime& now) {
    std::vector<DatedLine> entries;
    const QString zero = QStringLiteral("0.00");
    for (const Bill* bill : bills) {
        if (bill->isVoided) continue;
        // A sale brings in what the counter took, its credit comes in when it is collected; a
        // return sends out only what was refunded, a due cut pays nothing out.
        if (report_rules::isCreditNote(*bill)) {
            // A return that only cut a due still gets its line, with nothing in and nothing out.
            const double out = settlementOf(*bill).refunded;
            entries.push_back({bill->createdAt, 0, out,
                               {dt(bill->createdAt), "Sale return", orDash(bill->customerName), bill->billNo, zero,
                                money(out)}});
        } else {
            // Only the money taken at the counter, not the bill's total, so a sale wholly on
            // credit is listed with 0.00 in.
            const double in = bill->counterTaken();
            entries.push_back({bill->createdAt, in, 0,
                               {dt(bill->createdAt), "Sale", orDash(bill->customerName), bill->billNo, money(in),
                                zero}});
        }
    }
    const ReportPeriod period = filters.dateRange(now);
    for (const CustomerPaymentSnapshot& payment : payments) {
        // The payments are the one list narrowed here; the others are taken as given, as in
        // dayEndReport.
        if (!inPeriod(payment.createdAt, period)) continue;
        entries.push_back({payment.createdAt, payment.amount, 0,
                           {dt(payment.createdAt), "Money in", orDash(payment.customerMobile),
                            payment.note.isEmpty() ? QStringLiteral("Receipt") : payment.note, money(payment.amount),
                            zero}});
    }
    // A purchase on credit moves no money: its payments do, each when it was made.
    for (const SupplierMoney& paid : suppliers) {
        // Exactly one side gets the amount, so a refund from a supplier counts as money in and a
        // payment as money out.
        const double in = paid.isPaidOut() ? 0 : paid.amount;
        const double out = paid.isPaidOut() ? paid.amount : 0;
        entries.push_back({paid.at, in, out,
                           {dt(paid.at), paid.sourceLabel(), paid.party, orDash(paid.ref), money(in), money(out)}});
    }
    for (const Expense* expense : expenses)
        entries.push_back({expense->date, 0, expense->amount,
                           {d(expense->date), "Expense", expense->displayLabel(), expense->title, zero,
                            money(expense->amount)}});
    ReportResult result{.type = ReportType::dayBook, .columns = {"Date", "Type", "Party", "Detail", "In", "Out"}};
    // This call fills the rows and returns both totals, so it must come before the summary, which
    // counts those rows.
    const auto [in, out] = appendNewestFirst(entries, result);
    result.summary.set("Lines", count(result.rows.size()));
    result.summary.set("Money in", money(in));
    result.summary.set("Money out", money(out));
    result.summary.set("Net", money(in - out));
    return result;
}

// Takes the whole list of bills, so it checks the void flag and the period itself. Credit notes
// lower "Sales" but get no row: sales of 500 and 300 with a note of 100 list two invoices and show
// sales of 700, not the 800 the rows add up to.
ReportResult cutoffDayReport(const QList<Bill>& bills, const ReportFilters& filters, const QDateTime& now) {
    const ReportPeriod period = cutoffPeriod(filters, now);
    ReportResult result{.type = ReportType::cutoffDay, .columns = {"Bill", "Time", "Customer", "Amount"}};
    double sales = 0;
    for (const Bill& bill : bills) {
        if (bill.isVoided || !inPeriod(bill.createdAt, period)) continue;
        if (report_rules::isCreditNote(bill)) {
            // The absolute value takes the note off whether its total is stored positive or
            // negative.
            sales -= std::fabs(bill.total);
            continue;
        }
        sales += bill.total;
        result.rows.append({bill.billNo, dt(bill.createdAt), orWalkIn(bill.customerName), money(bill.total)});
    }
    result.summary.set("Starts", dt(period.first));
    result.summary.set("Ends", dt(period.second));
    // Pads the hour with a zero to two digits, so a cut-off at 4 reads 04:00.
    result.summary.set("Cutoff", QStringLiteral("%1:00").arg(cutoffHour(filters), 2, 10, QLatin1Char('0')));
    result.summary.set("Invoices", count(result.rows.size()));
    result.summary.set("Sales", money(sales));
    return result;
}

}  // namespace morvane::reports
