/*
 * Formats through the English locale, so month names ignore the system's language.
 */
#include "features/purchase/domain/purchase_date_text.h"

#include <QLocale>

namespace morvane {

QString purchaseDateText(const QDate& date) {
    return QLocale(QLocale::English).toString(date, QStringLiteral("dd MMM yyyy"));
}

}  // namespace morvane
