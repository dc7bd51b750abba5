// Indian digit grouping applied to decimal text, so the rounding is done once, on the number.
#include "core/utils/money_text.h"

#include "core/utils/number_text.h"

namespace morvane {

namespace {

constexpr QChar kRupee(0x20B9);

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

QString groupedDecimalText(QStringView plain) {
    const qsizetype start = plain.startsWith(u'-') ? 1 : 0;
    qsizetype point = plain.indexOf(u'.');
    if (point < 0) point = plain.size();
    if (point == start) return plain.toString();
    for (qsizetype i = start; i < plain.size(); ++i)
        if (!isDigit(plain[i]) && i != point) return plain.toString();
    if (point < plain.size() && point + 1 == plain.size()) return plain.toString();

    QString out;
    out.reserve(plain.size() + (point - start) / 2);
    out += plain.first(start);
    const qsizetype digits = point - start;
    for (qsizetype i = 0; i < digits; ++i) {
        const qsizetype left = digits - i;  // digits from this one to the point
        // A comma before the last three digits and before every pair above them.
        if (i > 0 && (left == 3 || (left > 3 && (left - 3) % 2 == 0))) out += u',';
        out += plain[start + i];
    }
    out += plain.sliced(point);
    return out;
}

QString groupedAmountText(double amount, int decimals) {
    return groupedDecimalText(fixedNumberText(amount, decimals));
}

QString moneyText(double amount, int decimals) {
    const QString grouped = groupedAmountText(amount, decimals);
    if (grouped.startsWith(u'-')) return u'-' + (kRupee + grouped.sliced(1));
    return kRupee + grouped;
}

}  // namespace morvane
