// Normalising and matching of mobile numbers.
#include "core/utils/phone_number.h"

namespace morvane {

QString PhoneNumber::digits(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) result += c;
    }
    return result;
}

QString PhoneNumber::normalize(const QString& text) {
    QString number = digits(text);
    if (number.size() == 12 && number.startsWith(QLatin1String("91"))) number.remove(0, 2);
    // Only after the country code: "+91 0..." is thirteen digits and stays unreadable.
    if (number.size() == 11 && number.startsWith(QLatin1Char('0'))) number.remove(0, 1);
    return number.size() == 10 ? number : QString();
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
