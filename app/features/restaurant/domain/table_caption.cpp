// Table captions.
#include "features/restaurant/domain/table_caption.h"

#include <QRegularExpression>

#include "core/i18n/app_language_settings.h"

namespace morvane {

QString tableCaption(const QString& label) {
    const QString trimmed = label.trimmed();
    if (trimmed.isEmpty()) return {};
    // This pattern needs no word boundary, so it takes "table5" to "5" but also "tablet" to "t".
    // kTableWord does need one, and that is why "tablet" falls through to the end and comes back
    // unchanged.
    static const QRegularExpression kTablePrefix(QStringLiteral("^table[\\s:\\-]*"),
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kTNumber(QStringLiteral("^[tT][\\s\\-]*(\\d+)$"));
    static const QRegularExpression kNumber(QStringLiteral("^(\\d+)$"));
    static const QRegularExpression kTableWord(QStringLiteral("^table\\b"), QRegularExpression::CaseInsensitiveOption);

    const QString rest = QString(trimmed).remove(kTablePrefix).trimmed();
    // The word alone ("table", "TABLE:") names no table of its own; repeating it would read
    // "Table table".
    if (rest.isEmpty() && kTableWord.match(trimmed).hasMatch()) return QStringLiteral("Table");
    const QString core = rest.isEmpty() ? trimmed : rest;
    QRegularExpressionMatch number = kTNumber.match(core);
    if (!number.hasMatch()) number = kNumber.match(core);
    if (number.hasMatch()) {
        // Digits beyond what an integer holds are no table number; the label then stands as typed.
        bool ok = false;
        // The conversion drops leading zeros, so "T 05" gives "Table 5". Zero is not taken as a
        // number here: "0" stays "0", and "Table 0" gets its caption from the word test below.
        const qlonglong value = number.captured(1).toLongLong(&ok);
        if (ok && value > 0) return QStringLiteral("Table ") + QString::number(value);
    }
    if (kTableWord.match(trimmed).hasMatch()) return QStringLiteral("Table ") + core;
    return trimmed;
}

QString tableDetail(const QString& label) {
    static const QRegularExpression kCaption(QStringLiteral("^Table (.+)$"));
    const QRegularExpressionMatch match = kCaption.match(tableCaption(label));
    // The caption "Table" has nothing after the word and does not match, so " TABLE: " gives the
    // badge "TABLE:".
    return match.hasMatch() ? match.captured(1) : label.trimmed();
}

QString shownTableCaption(const QString& label) {
    const QString caption = tableCaption(label);
    // The bare word has its own translation key, since "Table %1" would leave a gap with no detail
    // to fill it.
    if (caption == u"Table") return t(QStringLiteral("Table"));
    if (!caption.startsWith(u"Table ")) return caption;
    return t(QStringLiteral("Table %1")).arg(tableDetail(label));
}

}  // namespace morvane
