#include "core/i18n/shown_time.h"

#include <QLocale>

#include <array>

#include "core/i18n/app_language_settings.h"

namespace morvane {

QString shownDateTime(const QDateTime& at) {
    if (!at.isValid()) return {};
    if (AppLanguageSettings::current() == AppLang::en)
        return QLocale(QLocale::English).toString(at, QStringLiteral("dd MMM yyyy, hh:mm AP"));
    const std::array<QString, 12> months = {
        t(QStringLiteral("Jan")), t(QStringLiteral("Feb")), t(QStringLiteral("Mar")),
        t(QStringLiteral("Apr")), t(QStringLiteral("May")), t(QStringLiteral("Jun")),
        t(QStringLiteral("Jul")), t(QStringLiteral("Aug")), t(QStringLiteral("Sep")),
        t(QStringLiteral("Oct")), t(QStringLiteral("Nov")), t(QStringLiteral("Dec"))};
    const QDate day = at.date();
    return QStringLiteral("%1 %2 %3, %4")
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(months[static_cast<std::size_t>(day.month() - 1)])
        .arg(day.year())
        .arg(QLocale::c().toString(at.time(), QStringLiteral("HH:mm")));
}

}  // namespace morvane
