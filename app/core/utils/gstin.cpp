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

bool Gstin::isValid(const QString& text) {
    static const QRegularExpression kForm(QStringLiteral("^[0-9]{2}[A-Z]{5}[0-9]{4}[A-Z][1-9A-Z]Z[0-9A-Z]$"));
    const QString gstin = clean(text);
    if (!kForm.match(gstin).hasMatch()) return false;
    return checkCharacter(gstin) == gstin.at(kBodyLength);
}

std::optional<QString> Gstin::stateCode(const QString& text) {
    if (!isValid(text)) return std::nullopt;
    return clean(text).left(2);
}

}  // namespace morvane
