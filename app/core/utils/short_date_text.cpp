/*
 * Formats a day in a fixed English locale, whatever language the system uses.
 */
#include "core/utils/short_date_text.h"

#include <QLocale>

namespace morvane {

QString shortDateText(const QDate& date) {
    return QLocale(QLocale::English).toString(date, QStringLiteral("dd MMM yyyy"));
}

}  // namespace morvane
