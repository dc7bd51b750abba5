#include "core/i18n/shown_time.h"

#include <QLocale>

#include <array>

#include "core/i18n/app_language_settings.h"

namespace morvane {
namespace {

// "25 Dec", or "25 Dec 2026" with the year: the month named in the screens' language.
QString dayAndMonth(const QDate& day, bool withYear) {
    if (AppLanguageSettings::current() == AppLang::en)
        return QLocale(QLocale::English).toString(day, withYear ? QStringLiteral("dd MMM yyyy") : QStringLiteral("dd MMM"));
    const std::array<QString, 12> months = {
        t(QStringLiteral("Jan")), t(QStringLiteral("Feb")), t(QStringLiteral("Mar")),
        t(QStringLiteral("Apr")), t(QStringLiteral("May")), t(QStringLiteral("Jun")),
        t(QStringLiteral("Jul")), t(QStringLiteral("Aug")), t(QStringLiteral("Sep")),
        t(QStringLiteral("Oct")), t(QStringLiteral("Nov")), t(QStringLiteral("Dec"))};
    const QString shown = QStringLiteral("%1 %2")
                              .arg(day.day(), 2, 10, QLatin1Char('0'))
                              .arg(months[static_cast<std::size_t>(day.month() - 1)]);
    return withYear ? shown + QLatin1Char(' ') + QString::number(day.year()) : shown;
}

QString dayAndClock(const QDateTime& at, bool withYear) {
    if (!at.isValid()) return {};
    // English keeps the 12-hour clock its readers know; Hindi and Marathi read the 24-hour one.
    const QString clock = AppLanguageSettings::current() == AppLang::en
                              ? QLocale(QLocale::English).toString(at.time(), QStringLiteral("hh:mm AP"))
                              : QLocale::c().toString(at.time(), QStringLiteral("HH:mm"));
    return dayAndMonth(at.date(), withYear) + QStringLiteral(", ") + clock;
}

}  // namespace

QString shownDate(const QDate& day) {
    return day.isValid() ? dayAndMonth(day, true) : QString();
}

QString shownDateTime(const QDateTime& at) {
    return dayAndClock(at, true);
}

QString shownDayAndTime(const QDateTime& at) {
    return dayAndClock(at, false);
}

QString shownTicketStamp(const QDateTime& at) {
    const bool english = AppLanguageSettings::current() == AppLang::en;
    return QLocale::c().toString(at.toLocalTime(), english ? QStringLiteral("dd/MM hh:mm AP") : QStringLiteral("dd/MM HH:mm"));
}

}  // namespace morvane
