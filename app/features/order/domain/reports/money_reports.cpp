// Money-in and money-out reports.
#include "features/order/domain/reports/money_reports.h"

#include <QMap>

#include <cmath>

#include "features/order/domain/reports/keyed_totals.h"

namespace morvane::reports {

using namespace report_rules;

namespace {

// The rows of money in or out, and the totals of each mode in the order the modes first count.
class MoneyEntries {
public:
    // Adds one row and counts it in the totals. Callers pass every tender of a bill without
    // checking it, since an unused one is dropped here and leaves neither a row nor a mode.
    void add(const QDateTime& at, const QString& party, const QString& mode, double amount, const QString& source,
             const QString& ref) {
        // Written as a negated comparison so that NaN is dropped too. The test is on size, so a
        // negative amount passes and lowers the totals.
        if (!(std::fabs(amount) > kAmountPresent)) return;
        m_total += amount;
        // The reference from at() points into a vector that may move when another mode is added,
        // so it is used at once and not kept.
        m_modes.at(mode, Mode{.name = mode}).total += amount;
        // The time is kept beside the finished cells because the rows are sorted by it later, not
        // by the date text.
        m_entries.push_back({at, {dt(at), party, mode, money(amount), source, ref}});
    }

    // Sorts the entries and moves their cells into the report, so it can be called once, after the
    // last add().
    ReportResult result(ReportType type) {
        sortNewestFirst(m_entries, [](const Entry& entry) -> const QDateTime& { return entry.at; });
        ReportResult result{.type = type, .columns = {"Date", "Party", "Mode", "Amount", "Source", "Ref"}};
        result.rows.reserve(static_cast<qsizetype>(m_entries.size()));
        for (Entry& entry : m_entries) result.rows.append(std::move(entry.row));
        result.summary.set("Total", money(m_total));
        // Modes come in the order add() first counted them, which need not be the order of the
        // sorted rows.
        for (const Mode& mode : m_modes.records())
            result.summary.setListed(mode.name, QStringLiteral("mode"), money(mode.total));
        return result;
    }

private:
    struct Entry {
        QDateTime at;
        QStringList row;
    };
    struct Mode {
        QString name;
        double total = 0;
    };
    std::vector<Entry> m_entries;
    KeyedTotals<Mode> m_modes;
    double m_total = 0;
};

}  // namespace

// Bills and supplier records are taken as handed in, with no period check here; just the
// collections are tested against the filters' period. A sale of 100 cash and 136 UPI gives two
// rows, and one left wholly due gives none.
ReportResult moneyInReport(const BillRefs& bills, const QList<CustomerPaymentSnapshot>& payments,
                           const std::vector<SupplierMoney>& suppliers, const ReportFilters& filters,
                           const QDateTime& now) {
    MoneyEntries entries;
    for (const Bill* bill : bills) {
        // A refund is money out, listed there; the due part of a sale is no money in until it is
        // collected, when its receipt below is.
        if (bill->isVoided || report_rules::isCreditNote(*bill)) continue;
        const QString party = orWalkIn(bill->customerName);
        entries.add(bill->createdAt, party, "Cash", bill->cashAmount, "Sale", bill->billNo);
        entries.add(bill->createdAt, party, "UPI", bill->upiAmount, "Sale", bill->billNo);
        entries.add(bill->createdAt, party, "Card", bill->cardAmount, "Sale", bill->billNo);
    }
    const ReportPeriod period = filters.dateRange(now);
    for (const CustomerPaymentSnapshot& payment : payments) {
        if (!inPeriod(payment.createdAt, period)) continue;
        entries.add(payment.createdAt,
                    payment.customerMobile.isEmpty() ? QStringLiteral("Customer") : payment.customerMobile,
                    modeLabel(payment.paymentMode), payment.amount, "Receipt", orDash(payment.note));
    }
    // isPaidOut() divides the supplier records between this report and money out, so with the same
    // list each lands in just one of them. Inside the loop `money` is the record and hides the
    // formatting function of that name.
    for (const SupplierMoney& money : suppliers)
        if (!money.isPaidOut())
            entries.add(money.at, money.party, modeLabel(money.mode), money.amount, money.sourceLabel(),
                        orDash(money.ref));
    return entries.result(ReportType::moneyIn);
}

// Takes no filters: whatever bills, expenses and supplier records the caller passes are counted,
// so they must already be narrowed to the period.
ReportResult moneyOutReport(const BillRefs& bills, const ExpenseRefs& expenses,
                            const std::vector<SupplierMoney>& suppliers) {
    MoneyEntries entries;
    // An expense has no party or reference of its own here: its title fills the Party column and
    // its category the Ref column.
    for (const Expense* expense : expenses)
        entries.add(expense->date, expense->title, modeLabel(expensePaymentModeName(expense->paymentMode)),
                    expense->amount, "Expense", expenseCategoryLabel(expense->category));
    for (const Bill* bill : bills) {
        // What a return paid back, in the mode it went; a return taken off a due paid nothing.
        if (bill->isVoided || !report_rules::isCreditNote(*bill)) continue;
        const QString party = orWalkIn(bill->customerName);
        // Credit notes can hold their tenders as negative figures; a cash refund kept as -38 is
        // listed as 38 going out.
        entries.add(bill->createdAt, party, "Cash", std::fabs(bill->cashAmount), "Sale return", bill->billNo);
        entries.add(bill->createdAt, party, "UPI", std::fabs(bill->upiAmount), "Sale return", bill->billNo);
        entries.add(bill->createdAt, party, "Card", std::fabs(bill->cardAmount), "Sale return", bill->billNo);
    }
    for (const SupplierMoney& money : suppliers)
        if (money.isPaidOut())
            entries.add(money.at, money.party, modeLabel(money.mode), money.amount, money.sourceLabel(),
                        orDash(money.ref));
    return entries.result(ReportType::moneyOut);
}

ReportResult collectionsReport(const QList<CustomerPaymentSnapshot>& payments, const ReportFilters& filters,
                               const QDateTime& now) {
    const ReportPeriod period = filters.dateRange(now);
    // Pointers into the caller's list, so sorting moves no payments; the list must stay unchanged
    // until the rows are built.
    std::vector<const CustomerPaymentSnapshot*> picked;
    for (const CustomerPaymentSnapshot& payment : payments)
        if (inPeriod(payment.createdAt, period)) picked.push_back(&payment);
    sortNewestFirst(picked, [](const CustomerPaymentSnapshot* payment) -> const QDateTime& { return payment->createdAt; });

    ReportResult result{.type = ReportType::collections, .columns = {"Date", "Mobile", "Mode", "Amount", "Note"}};
    QMap<QString, double> modes;  // sorted by mode text, as the summary lists them
    double total = 0;
    for (const CustomerPaymentSnapshot* payment : picked) {
        // Modes are grouped by their trimmed text, not by modeLabel() as in the money-in report,
        // and a blank one counts as cash. Case is kept, so spellings that differ in case have
        // separate totals.
        QString mode = payment->paymentMode.trimmed();
        if (mode.isEmpty()) mode = QStringLiteral("cash");
        // A mode seen for the first time starts from zero.
        modes[mode] += payment->amount;
        total += payment->amount;
        result.rows.append({dt(payment->createdAt), orDash(payment->customerMobile), mode, money(payment->amount),
                            orDash(payment->note)});
    }
    result.summary.set("Total collected", money(total));
    result.summary.set("Payments", count(result.rows.size()));
    for (auto mode = modes.cbegin(); mode != modes.cend(); ++mode)
        result.summary.set(QStringLiteral("Mode ") + mode.key(), money(mode.value()));
    return result;
}

// Nets each person's refunds against their takings, mode by mode, so a row can be negative when
// more was refunded than taken.
ReportResult salePersonMoneyInReport(const BillRefs& bills) {
    QMap<QString, std::array<double, 3>> persons;  // cash, UPI, card; sorted by name
    for (const Bill* bill : bills) {
        if (bill->isVoided) continue;
        const double sign = signOf(*bill);
        std::array<double, 3>& takings = persons[salePerson(*bill)];
        // The size comes from the tender and the direction from signOf() alone, so it does not
        // matter which sign the bill stores. Where signOf() gives 1 for a sale and -1 for a
        // return, 100 taken and 38 refunded leave 62.
        takings[0] += std::fabs(bill->cashAmount) * sign;
        takings[1] += std::fabs(bill->upiAmount) * sign;
        takings[2] += std::fabs(bill->cardAmount) * sign;
    }
    ReportResult result{.type = ReportType::salePersonMoneyIn,
                        .columns = {"Person", "Cash", "UPI", "Card", "Collected"}};
    double cash = 0, upi = 0, card = 0;
    for (auto person = persons.cbegin(); person != persons.cend(); ++person) {
        const auto& [c, u, k] = person.value();
        cash += c;
        upi += u;
        card += k;
        // Sums are added up unrounded, here and in the summary, and become text just for display.
        result.rows.append({person.key(), money(c), money(u), money(k), money(c + u + k)});
    }
    result.summary.set("Cash", money(cash));
    result.summary.set("UPI", money(upi));
    result.summary.set("Card", money(card));
    result.summary.set("Collected", money(cash + upi + card));
    return result;
}

}  // namespace morvane::reports
