// Local bill numbers and their recognition, kept to one shape.
#include "core/sync/sync_ids.h"

#include <QRegularExpression>

#include <algorithm>

namespace morvane {
namespace {

constexpr qsizetype kDevicePartLength = 4;
constexpr qsizetype kSequenceDigits = 4;

bool isAsciiUpperOrDigit(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

QString keepOnly(const QString& text, bool keepDash) {
    QString kept;
    for (const QChar c : text)
        if (isAsciiUpperOrDigit(c) || (keepDash && c == u'-')) kept.append(c);
    return kept;
}

QString devicePart(const QString& text) {
    return text.left(kDevicePartLength).leftJustified(kDevicePartLength, u'X');
}

}  // namespace

QString SyncIds::billNo(const QString& shortDeviceId, const QString& invoicePrefix, std::int64_t sequence) {
    return billNoAfter(billNoHead(shortDeviceId, invoicePrefix), sequence);
}

QString SyncIds::billNoHead(const QString& shortDeviceId, const QString& invoicePrefix) {
    QString prefix = keepOnly(invoicePrefix.toUpper(), true);
    if (prefix.isEmpty()) prefix = QStringLiteral("INV");
    const QString device = devicePart(keepOnly(shortDeviceId.trimmed().toUpper(), false));
    return prefix + u'-' + device + u'-';
}

QString SyncIds::billNoAfter(const QString& head, std::int64_t sequence) {
    // The digits written backwards into a small buffer: a number is made for every look-up past
    // the counter, and a QString built by steps allocates at each.
    std::uint64_t left = std::uint64_t(std::max<std::int64_t>(sequence, 1));
    char16_t digits[20];
    qsizetype n = 0;
    for (; left > 0 || n < kSequenceDigits; left /= 10) digits[n++] = char16_t(u'0' + left % 10);
    QString number;
    number.reserve(head.size() + n);
    number.append(head);
    while (n > 0) number.append(QChar(digits[--n]));
    return number;
}

QString SyncIds::deviceShortFromUuid(const QString& deviceId) {
    return devicePart(QString(deviceId).remove(u'-').trimmed().toUpper());
}

bool SyncIds::isProvisional(const QString& billNo) {
    // The device part and the sequence are read from the end, so a prefix may hold "-" of its own.
    static const QRegularExpression kLocalNumber(QStringLiteral("^[A-Z0-9-]+-[A-Z0-9]{4}-[0-9]{4,}$"));
    const QString text = billNo.trimmed().toUpper();
    if (text.isEmpty() || text.contains(u'/')) return false;
    return kLocalNumber.match(text).hasMatch();
}

}  // namespace morvane
