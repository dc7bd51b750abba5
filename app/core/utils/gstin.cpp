// GSTIN form and check character.
#include "core/utils/gstin.h"

#include <QRegularExpression>

namespace morvane {

namespace {

constexpr int kBase = 36;
constexpr int kBodyLength = 14;
const QString kAlphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

// The published check character of the first 14 characters: base 36 over 0-9A-Z; none when one
// of them is outside that alphabet.
std::optional<QChar> checkCharacter(const QString& body) {
    if (body.size() < kBodyLength) return std::nullopt;
    int sum = 0;
    for (int i = 0; i < kBodyLength; ++i) {
        const qsizetype value = kAlphabet.indexOf(body.at(i));
        if (value < 0) return std::nullopt;
        // Factors 1, 2, 1, 2, ... from the first character; each product counts as its base-36
        // digits added up.
        const int product = static_cast<int>(value) * (i % 2 == 0 ? 1 : 2);
        sum += product / kBase + product % kBase;
    }
    return kAlphabet.at((kBase - sum % kBase) % kBase);
}

}  // namespace

QString Gstin::clean(const QString& text) {
    return text.trimmed().toUpper();
}

std::optional<QString> Gstin::problem(const QString& text) {
    static const QRegularExpression kAlphanumeric(QStringLiteral("^[0-9A-Z]*$"));
    static const QRegularExpression kPan(QStringLiteral("^[A-Z]{5}[0-9]{4}[A-Z]$"));
    static const QRegularExpression kEntity(QStringLiteral("^[1-9A-Z]$"));
    const QString gstin = clean(text);
    if (gstin.isEmpty()) return QStringLiteral("Enter the GSTIN");
    if (gstin.size() != kBodyLength + 1)
        return QStringLiteral("A GSTIN has 15 characters; this one has %1").arg(gstin.size());
    if (!kAlphanumeric.match(gstin).hasMatch()) return QStringLiteral("A GSTIN has only letters and digits");
    // States and union territories are numbered 01 to 38 (Ladakh, the newest); the portal also
    // registers 97 (other territory) and 99 (centre jurisdiction).
    bool numeric = false;
    const int state = gstin.left(2).toInt(&numeric);
    if (!numeric || !((state >= 1 && state <= 38) || state == 97 || state == 99))
        return QStringLiteral("The first two digits are the state code, 01 to 38 (or 97, 99); %1 is none")
            .arg(gstin.left(2));
    if (!kPan.match(gstin.mid(2, 10)).hasMatch())
        return QStringLiteral("Characters 3 to 12 are the PAN: five letters, four digits and a letter");
    if (!kEntity.match(gstin.mid(12, 1)).hasMatch())
        return QStringLiteral("Character 13 counts registrations under the PAN: 1 to 9 or a letter, never 0");
    if (gstin.at(13) != u'Z') return QStringLiteral("Character 14 of a GSTIN is Z");
    if (checkCharacter(gstin) != gstin.at(kBodyLength))
        return QStringLiteral("The last character is not this GSTIN's check character: a character may be mistyped");
    return std::nullopt;
}

bool Gstin::isValid(const QString& text) {
    return !problem(text);
}

std::optional<QString> Gstin::stateCode(const QString& text) {
    if (!isValid(text)) return std::nullopt;
    return clean(text).left(2);
}

}  // namespace morvane
