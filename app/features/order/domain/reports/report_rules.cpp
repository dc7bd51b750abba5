// Shared report rules.
#include "features/order/domain/reports/report_rules.h"

#include <QDate>
#include <QTime>

#include <array>
#include <cmath>

#include "core/utils/number_text.h"

namespace morvane::report_rules {

namespace {

// Reports write a date on every row of a year of bills; QDateTime::toString costs a pattern
// parse per cell.
void putTwo(std::array<char16_t, 16>& out, int& at, int value) {
    out[at++] = char16_t(u'0' + value / 10 % 10);
    out[at++] = char16_t(u'0' + value % 10);
}

QString dateCells(const QDateTime& at, bool withTime) {
    // Cells show local time, so an instant in UTC or another zone is converted first and can land
    // on a different date.
    const QDateTime local = at.timeSpec() == Qt::LocalTime ? at : at.toLocalTime();
    const QDate date = local.date();
    // An invalid date-time gives an empty cell.
    if (!date.isValid()) return {};
    // The long form, ten characters of date, a space and five of time, fills the 16 places
    // exactly; a longer pattern needs a bigger array.
    std::array<char16_t, 16> out{};
    int n = 0;
    putTwo(out, n, date.day());
    out[n++] = u'-';
    putTwo(out, n, date.month());
    out[n++] = u'-';
    const int year = date.year();
    // putTwo keeps the last two digits of what it gets: for 2026 the first call writes 20 and the
    // second, given 2026 whole, writes 26.
    putTwo(out, n, year / 100);
    putTwo(out, n, year);
    if (withTime) {
        const QTime time = local.time();
        out[n++] = u' ';
        putTwo(out, n, time.hour());
        out[n++] = u':';
        putTwo(out, n, time.minute());
    }
    // With the time written no zero is left to end the text, so the length is passed: 10 or 16.
    return QString::fromUtf16(out.data(), n);
}

bool startsWithCn(const QString& billNo) {
    return billNo.startsWith(QLatin1String("CN-"));
}

}  // namespace

QString money(double amount) {
    if (std::isnan(amount)) return QStringLiteral("NaN");
    if (std::fabs(amount) >= 1e21) return shortestNumberText(amount);
    QString text = fixedNumberText(amount, 2);
    // An amount such as -0.004 keeps its sign even when the rounded digits come without one; -0.0
    // is not below zero and gets none.
    if (amount < 0 && !text.startsWith(QLatin1Char('-'))) text.prepend(QLatin1Char('-'));
    return text;
}

QString dt(const QDateTime& at) {
    return dateCells(at, true);
}

QString d(const QDateTime& at) {
    return dateCells(at, false);
}

QString percent(double value) {
    return fixedNumberText(value, 1) + QLatin1Char('%');
}

QString plainNumber(double value) {
    return shortestNumberText(value);
}

QString count(qsizetype n) {
    return QString::number(n);
}

QString orWalkIn(const QString& name) {
    return name.isEmpty() ? QStringLiteral("Walk-in") : name;
}

QString orDash(const QString& text) {
    return text.isEmpty() ? QStringLiteral("\u2014") : text;
}

// One sign is enough. The total test is strict: -0.01 counts as a credit note, -0.009 does not.
bool isCreditNote(const Bill& bill) {
    return bill.notes.startsWith(QLatin1String("CREDIT_NOTE")) || startsWithCn(bill.billNo) ||
           bill.total < -kAmountPresent;
}

double signOf(const Bill& bill) {
    return report_rules::isCreditNote(bill) ? -1.0 : 1.0;
}

double signedTaxable(const Bill& bill) {
    // Works on magnitudes, so a credit note stored as -200 with a discount of -20 comes to 180 and
    // gets its minus at the end. A tax-inclusive bill also loses its GST: 118 less 18 is 100. A
    // discount larger than the subtotal stops at zero.
    double taxable = std::max(0.0, std::fabs(bill.subtotal) - std::fabs(bill.discountAmount));
    if (bill.gstInclusive) taxable = std::max(0.0, taxable - std::fabs(bill.gstAmount));
    return report_rules::isCreditNote(bill) ? -taxable : taxable;
}

// A bill matches by a tender it carries or by its method, so a split of cash 100 and upi 50 is
// found under both. The comparison is signed: a refund of -80 in cash fails it and matches by
// method alone.
bool billMatchesPayment(const Bill& bill, PaymentMethod method) {
    switch (method) {
    case PaymentMethod::cash: return bill.cashAmount > kAmountPresent || bill.paymentMethod == method;
    case PaymentMethod::upi: return bill.upiAmount > kAmountPresent || bill.paymentMethod == method;
    case PaymentMethod::card: return bill.cardAmount > kAmountPresent || bill.paymentMethod == method;
    case PaymentMethod::due: return bill.dueAmount > kAmountPresent || bill.paymentMethod == method;
    case PaymentMethod::split: return bill.paymentMethod == method;
    }
    return false;
}

QString salePerson(const Bill& bill) {
    const QString person = bill.waiterName.trimmed();
    return person.isEmpty() ? QStringLiteral("Counter") : person;
}

// Aliases are compared on a trimmed lower-case copy, while an unknown mode comes back trimmed in
// its typed case.
QString modeLabel(const QString& storedMode) {
    const QString trimmed = storedMode.trimmed();
    const QString key = trimmed.toLower();
    if (key == QLatin1String("cash")) return QStringLiteral("Cash");
    if (key == QLatin1String("upi")) return QStringLiteral("UPI");
    if (key == QLatin1String("card")) return QStringLiteral("Card");
    if (key == QLatin1String("bank") || key == QLatin1String("bank transfer") || key == QLatin1String("neft") ||
        key == QLatin1String("imps") || key == QLatin1String("rtgs"))
        return QStringLiteral("Bank");
    if (key == QLatin1String("cheque") || key == QLatin1String("check")) return QStringLiteral("Cheque");
    if (key == QLatin1String("due") || key == QLatin1String("credit")) return QStringLiteral("Credit");
    return trimmed.isEmpty() ? QStringLiteral("Other") : trimmed;
}

// The label on the bill line wins over the product's own. The product may be null, and then a line
// without a label keeps its bare name.
QString soldName(const BillLineItem& line, const Product* product) {
    const QString kDot = QStringLiteral(" \u00B7 ");
    const QString lineLabel = line.variantLabel.trimmed();
    if (!lineLabel.isEmpty()) return line.name + kDot + lineLabel;
    if (product) {
        const QString productLabel = product->variantLabel().trimmed();
        if (!productLabel.isEmpty()) return line.name + kDot + productLabel;
    }
    return line.name;
}

const Product* productOf(const ProductsById& products, const QString& id) {
    return products.value(id, nullptr);
}

// The lower-case names are made once per product rather than in each comparison. The result points
// into products, so that list must stay alive and unchanged while it is used. Names equal apart
// from case may come in either order, as std::sort is not stable.
std::vector<const Product*> catalog(const QList<Product>& products, const ReportFilters& filters) {
    std::vector<std::pair<QString, const Product*>> keyed;
    for (const Product& product : products) {
        if (filters.productId && product.id != *filters.productId) continue;
        if (filters.hasCategory() && product.category != *filters.category) continue;
        keyed.emplace_back(product.name.toLower(), &product);
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Product*> picked;
    picked.reserve(keyed.size());
    for (const auto& entry : keyed) picked.push_back(entry.second);
    return picked;
}

// The category filter plays no part here, and the pointers refer to the caller's list.
std::vector<const StockMovement*> movementsOf(const QList<StockMovement>& movements, StockMovementType type,
                                              const ReportFilters& filters, const QDateTime& now) {
    const ReportPeriod period = filters.dateRange(now);
    std::vector<const StockMovement*> picked;
    for (const StockMovement& movement : movements) {
        if (movement.type != type || !inPeriod(movement.createdAt, period)) continue;
        if (filters.productId && movement.productId != *filters.productId) continue;
        picked.push_back(&movement);
    }
    sortNewestFirst(picked, [](const StockMovement* m) -> const QDateTime& { return m->createdAt; });
    return picked;
}

}  // namespace morvane::report_rules
