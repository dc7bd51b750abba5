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
    QString prefix = keepOnly(invoicePrefix.toUpper(), true);
    if (prefix.isEmpty()) prefix = QStringLiteral("INV");
    const QString device = devicePart(keepOnly(shortDeviceId.trimmed().toUpper(), false));
    const QString number = QString::number(std::max<std::int64_t>(sequence, 1));
    return prefix + u'-' + device + u'-' + number.rightJustified(kSequenceDigits, u'0');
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
