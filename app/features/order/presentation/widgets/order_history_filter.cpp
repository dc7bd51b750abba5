/*
 * Decides which bills the history shows, names the chosen filters for the screen and looks up a
 * bill by a scanned code. OrderHistoryFilter::apply runs each bill through the date, status,
 * payment and customer tests, drops it at the first that fails, and sorts what is left. The status
 * and payment tests let a value they do not know pass, just as "all" does. Nothing here keeps
 * state between calls: the time comes in as `now` and the bills as an argument.
 */
#include "features/order/presentation/widgets/order_history_filter.h"

#include <QSet>

#include <algorithm>

#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// Amounts up to this count as zero, which absorbs floating-point remainders while 0.01 still
// counts as money. "paid" and "due" test the two sides of it, so a bill that is not voided falls
// under just one of them.
constexpr double kMoneyZero = 0.009;

bool inDates(const OrderHistoryFilter& f, const QDateTime& at, const QDateTime& now) {
    // Calendar presets go by the local day: a bill made at 20:00 UTC belongs to the next day at
    // UTC+5:30, where it is 01:30.
    const QDateTime local = at.toLocalTime();
    const QDateTime localNow = now.toLocalTime();
    switch (f.preset) {
        case BillDatePreset::all:
            return true;
        case BillDatePreset::today:
            return local.date() == localNow.date();
        case BillDatePreset::week:
            // Compares instants, so at 10:00 on a Wednesday it reaches back to 10:00
            // UTC-equivalent seven times 24 hours before, whatever the clock change between.
            return at.toMSecsSinceEpoch() >= now.toMSecsSinceEpoch() - OrderHistoryFilter::kWeekMs;
        case BillDatePreset::month:
            return local.date().year() == localNow.date().year() && local.date().month() == localNow.date().month();
        case BillDatePreset::custom:
            // Until a range is set, custom lets each bill pass.
            return !f.range || (at >= f.range->start && at <= f.range->end);
    }
    return true;
}

bool inStatus(const QString& status, const Bill& bill) {
    if (status == QLatin1String("paid")) return !bill.isVoided && bill.dueAmount <= kMoneyZero;
    if (status == QLatin1String("due")) return !bill.isVoided && bill.dueAmount > kMoneyZero;
    if (status == QLatin1String("voided")) return bill.isVoided;
    return true;
}

// Goes by the amount or the method, so a bill can pass under several values: a split bill with 200
// in cash and 300 by UPI passes "cash", "upi" and "split", but not "card" when its card amount is
// 0.
bool inPayment(const QString& payment, const Bill& bill) {
    using M = PaymentMethod;
    if (payment == QLatin1String("cash")) return bill.cashAmount > kMoneyZero || bill.paymentMethod == M::cash;
    if (payment == QLatin1String("upi")) return bill.upiAmount > kMoneyZero || bill.paymentMethod == M::upi;
    if (payment == QLatin1String("card")) return bill.cardAmount > kMoneyZero || bill.paymentMethod == M::card;
    if (payment == QLatin1String("due")) return bill.dueAmount > kMoneyZero || bill.paymentMethod == M::due;
    if (payment == QLatin1String("split")) return bill.paymentMethod == M::split;
    return true;
}

}  // namespace

bool OrderHistoryFilter::narrows() const {
    const QString all = QStringLiteral("all");
    return preset != BillDatePreset::all || status != all || payment != all || customer != all;
}

QList<Bill> OrderHistoryFilter::apply(const QList<Bill>& bills, const QDateTime& now) const {
    QList<Bill> kept;
    for (const Bill& bill : bills) {
        if (!inDates(*this, bill.createdAt, now) || !inStatus(status, bill) || !inPayment(payment, bill)) continue;
        if (customer != QLatin1String("all") && bill.customerName != customer) continue;
        kept.append(bill);
    }
    // Stable, so bills of the same moment keep the order they came in.
    std::stable_sort(kept.begin(), kept.end(), [](const Bill& a, const Bill& b) { return a.createdAt > b.createdAt; });
    return kept;
}

QString OrderHistoryFilter::dateLabel() const {
    switch (preset) {
        case BillDatePreset::all:
            return t(QStringLiteral("All dates"));
        case BillDatePreset::today:
            return t(QStringLiteral("Today"));
        case BillDatePreset::week:
            return t(QStringLiteral("Last 7 days"));
        case BillDatePreset::month:
            return t(QStringLiteral("This month"));
        case BillDatePreset::custom:
            break;
    }
    if (!range) return t(QStringLiteral("Custom"));
    // English month names whatever the app's language, without a year, as in "1 Mar – 7 Mar".
    const QLocale english(QLocale::English);
    return english.toString(range->start.date(), QStringLiteral("d MMM")) + QStringLiteral(" – ") +
           english.toString(range->end.date(), QStringLiteral("d MMM"));
}

QString OrderHistoryFilter::statusLabel() const {
    if (status == QLatin1String("paid")) return t(QStringLiteral("Paid"));
    if (status == QLatin1String("due")) return t(QStringLiteral("Due"));
    if (status == QLatin1String("voided")) return t(QStringLiteral("Voided"));
    // "all" shows the name of the filter itself; paymentLabel and customerLabel do the same.
    return t(QStringLiteral("Status"));
}

QString OrderHistoryFilter::paymentLabel() const {
    if (payment == QLatin1String("cash")) return t(QStringLiteral("Cash"));
    if (payment == QLatin1String("upi")) return t(QStringLiteral("UPI"));
    if (payment == QLatin1String("card")) return t(QStringLiteral("Card"));
    // The stored value "due" is shown as Credit here, while statusLabel shows its own "due" as
    // Due.
    if (payment == QLatin1String("due")) return t(QStringLiteral("Credit"));
    if (payment == QLatin1String("split")) return t(QStringLiteral("Split"));
    return t(QStringLiteral("Payment"));
}

QString OrderHistoryFilter::customerLabel() const {
    return customer == QLatin1String("all") ? t(QStringLiteral("Customer")) : customer;
}

QStringList distinctCustomerNames(const QList<Bill>& bills) {
    QSet<QString> seen;
    QStringList names;
    for (const Bill& bill : bills) {
        const QString name = bill.customerName.trimmed();
        // Letter case counts, so "Asha" and "asha" are two names, and the sort puts capitals
        // before small letters.
        if (name.isEmpty() || seen.contains(name)) continue;
        seen.insert(name);
        names.append(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

QList<Bill> billsMatchingScannedCode(const QList<Bill>& bills, const QString& trimmedCode) {
    const auto matching = [&bills](auto&& test) {
        QList<Bill> found;
        for (const Bill& bill : bills)
            if (test(bill)) found.append(bill);
        return found;
    };
    // Each looser pass runs only when the one before found nothing, so an exact number is never
    // joined by near matches. More than one bill can come back, in the order of `bills`.
    QList<Bill> found = matching(
        [&](const Bill& b) { return b.billNo.compare(trimmedCode, Qt::CaseInsensitive) == 0; });
    const QString code = normalizeBillCode(trimmedCode);
    if (found.isEmpty()) found = matching([&](const Bill& b) { return normalizeBillCode(b.billNo) == code; });
    // A shorter fragment would be contained in too many numbers; "0012" may still name several
    // bills, such as those ending in 10012 and 20012.
    if (found.isEmpty() && code.size() >= 4)
        found = matching([&](const Bill& b) { return normalizeBillCode(b.billNo).contains(code); });
    return found;
}

}  // namespace morvane
