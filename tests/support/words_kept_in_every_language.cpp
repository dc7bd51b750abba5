#include "tests/support/words_kept_in_every_language.h"

namespace morvane::test {

const QStringList& wordsKeptInEveryLanguage() {
    static const QStringList kWords = {
        QStringLiteral("MORVANE"), QStringLiteral("Morvane POS"), QStringLiteral("Morvane"), QStringLiteral("GSTIN"),
        QStringLiteral("GST"),     QStringLiteral("CGST"),        QStringLiteral("SGST"),    QStringLiteral("IGST"),
        QStringLiteral("HSN"),     QStringLiteral("SAC"),         QStringLiteral("UPI"),     QStringLiteral("QR"),
        QStringLiteral("KOT"),     QStringLiteral("OTP"),         QStringLiteral("PIN"),     QStringLiteral("AI"),
        QStringLiteral("WhatsApp"), QStringLiteral("USB"),        QStringLiteral("SKU"),     QStringLiteral("CSV"),
        QStringLiteral("PDF"),     QStringLiteral("MRP"),         QStringLiteral("mm"),      QStringLiteral("EN"),
        QStringLiteral("INV"),     QStringLiteral("Enter"),       QStringLiteral("Ctrl"),    QStringLiteral("Esc"),
    };
    return kWords;
}

}  // namespace morvane::test
