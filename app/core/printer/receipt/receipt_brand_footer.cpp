// The thank-you line of receipts.
#include "core/printer/receipt/receipt_brand_footer.h"

#include <QRegularExpression>
#include <QStringList>

#include "core/i18n/app_language_settings.h"

namespace morvane {

// Picks between the translated default, one joined line and the trimmed footer as typed, after
// dropping blank pieces.
QString ReceiptBrandFooter::thanksLine(const QString& footerText) {
    const QString trimmed = footerText.trimmed();
    if (trimmed.isEmpty()) return t("Thank you! Visit again");
    static const QRegularExpression kLineBreak(QStringLiteral("\r?\n"));
    QStringList pieces;
    for (const QString& piece : trimmed.split(kLineBreak)) {
        const QString kept = piece.trimmed();
        if (!kept.isEmpty()) pieces.append(kept);
    }
    if (pieces.size() == 1) return pieces.first();
    const QString joined = pieces.join(QLatin1Char(' '));
    const QString lower = joined.toLower();
    // Both words are needed, in either case: "GST extra\nNo returns" has neither, so it keeps its
    // two lines, with blank lines between them untouched.
    if (lower.contains(QLatin1String("thank")) && lower.contains(QLatin1String("visit"))) return joined;
    return trimmed;
}

}  // namespace morvane
