#include "core/logging/log_redaction.h"

#include <QRegularExpression>

namespace morvane {

namespace {

// A secret's name, then what joins it to its value (= or :, with blanks and quotes), then the
// value: up to the next blank, quote, comma, ampersand, semicolon or bracket.
const QRegularExpression& namedSecret() {
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![A-Za-z])((?:access|refresh|session|auth|id|fcm|device)?[_-]?token|password|passwd|pass|)"
                       R"(secret|api[_-]?key|key|otp|pin|authorization|cookie)(["']?\s*[:=]\s*["']?)"
                       R"((?:bearer\s+|basic\s+)?)([^\s"',&;}\]]+))"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// "Bearer x": the scheme names the token after it.
const QRegularExpression& bearerToken() {
    static const QRegularExpression pattern(QStringLiteral(R"(\b(bearer)(\s+)([A-Za-z0-9._~+/=-]{8,}))"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// "OTP 123456", "PIN is 1234": the word names the number after it.
const QRegularExpression& spokenCode() {
    static const QRegularExpression pattern(QStringLiteral(R"(\b(otp|pin)(\s+(?:is\s+|code\s+)?)(\d{4,8})\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// A key or token quoted without its name: 32 or more hexadecimal digits, or 40 or more characters
// of base64 with capitals, small letters and digits. A path starts with its slash and is left
// alone; words have separators long before that length.
const QRegularExpression& bareKey() {
    static const QRegularExpression pattern(QStringLiteral(
        R"((?<![A-Za-z0-9+/])(?:[0-9a-fA-F]{32,}(?![A-Za-z0-9+/])|)"
        R"((?=[A-Za-z0-9+/]*[0-9])(?=[A-Za-z0-9+/]*[a-z])(?=[A-Za-z0-9+/]*[A-Z])[A-Za-z0-9+][A-Za-z0-9+/]{39,}={0,2}))"));
    return pattern;
}

// Replaces the last captured group of every match with the mark, keeping the rest.
QString hideValues(const QString& line, const QRegularExpression& pattern) {
    QString out;
    qsizetype from = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(line);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const int value = match.lastCapturedIndex();
        out += QStringView(line).mid(from, match.capturedStart(value) - from);
        out += QStringView(kHiddenSecret);
        from = match.capturedEnd(value);
    }
    if (from == 0) return line;
    out += QStringView(line).mid(from);
    return out;
}

}  // namespace

QString withoutSecrets(const QString& line) {
    QString out = hideValues(line, namedSecret());
    out = hideValues(out, bearerToken());
    out = hideValues(out, spokenCode());
    QString hidden;
    qsizetype from = 0;
    QRegularExpressionMatchIterator keys = bareKey().globalMatch(out);
    if (!keys.hasNext()) return out;
    while (keys.hasNext()) {
        const QRegularExpressionMatch match = keys.next();
        hidden += QStringView(out).mid(from, match.capturedStart() - from);
        hidden += QStringView(kHiddenSecret);
        from = match.capturedEnd();
    }
    hidden += QStringView(out).mid(from);
    return hidden;
}

}  // namespace morvane
