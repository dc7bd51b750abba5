// Normalising and matching of mobile numbers.
#include "core/utils/phone_number.h"

namespace morvane {

QString PhoneNumber::digits(const QString& text) {
    // Filled in place: the keys of every stored customer pass through here when their look-up is built.
    QString result(text.size(), Qt::Uninitialized);
    QChar* out = result.data();
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) *out++ = c;
    }
    result.truncate(out - result.constData());
    return result;
}

QString PhoneNumber::normalize(const QString& text) {
    const QString number = digits(text);
    QStringView national(number);
    if (national.size() == 12 && national.startsWith(QLatin1String("91"))) national = national.sliced(2);
    // Only after the country code: "+91 0..." is thirteen digits and stays unreadable.
    if (national.size() == 11 && national.startsWith(QLatin1Char('0'))) national = national.sliced(1);
    if (national.size() != 10) return QString();
    return national.size() == number.size() ? number : national.toString();
}

QString PhoneNumber::key(const QString& text) {
    const QString normalized = normalize(text);
    if (!normalized.isEmpty()) return normalized;
    QString key;
    key.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace()) key += c;
    }
    return key;
}

bool PhoneNumber::same(const QString& a, const QString& b) {
    const QString keyA = key(a);
    return !keyA.isEmpty() && keyA == key(b);
}

}  // namespace morvane
