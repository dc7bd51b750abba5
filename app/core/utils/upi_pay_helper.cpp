// UPI payment links.
#include "core/utils/upi_pay_helper.h"

#include "core/utils/number_text.h"

namespace morvane {

namespace {

constexpr qsizetype kNameLimit = 24;
constexpr qsizetype kNoteLimit = 20;

// Letters, digits and - _ . ! ~ * ' ( ) stay; every other UTF-8 byte becomes %XX.
QString uriComponent(const QString& text) {
    // Qt already leaves letters, digits and - . _ ~ alone, so the list only has to add the rest.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding("!~*'()"));
}

}  // namespace

QString UpiPayHelper::buildUri(const QString& payeeName, const QString& upiId, double amount, const QString& note) {
    QString name = payeeName.trimmed();
    if (name.isEmpty()) name = QStringLiteral("Shop");
    // Cut first, encoded second: the limit counts characters of the name, and a cut can never fall
    // inside a %XX group. The encoded part may therefore be longer than 24.
    QString uri = QStringLiteral("upi://pay?pa=") + uriComponent(upiId.trimmed()) + QStringLiteral("&pn=") +
                  uriComponent(name.left(kNameLimit)) + QStringLiteral("&am=") + fixedNumberText(amount, 2) +
                  QStringLiteral("&cu=INR");
    const QString trimmedNote = note.trimmed();
    // Trimmed before the cut, so leading blanks use up none of the 20.
    if (!trimmedNote.isEmpty()) uri += QStringLiteral("&tn=") + uriComponent(trimmedNote.left(kNoteLimit));
    return uri;
}

}  // namespace morvane
