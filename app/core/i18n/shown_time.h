// A day or a moment as the screens show it, in their language.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace morvane {

// "25 Dec 2026" in English, "25 दिस॰ 2026" in Hindi: the month in the screens' words, the digits
// as they are in every language. Empty for an invalid day.
QString shownDate(const QDate& day);

// "25 Dec 2026, 08:02 PM" in English; in Hindi and Marathi the month in their words and the
// time on the 24-hour clock ("25 दिस॰ 2026, 20:02"), which reads without the English AM and PM.
// Digits stay as they are in every language. In the time zone the moment carries.
QString shownDateTime(const QDateTime& at);

// As shownDateTime without the year ("25 Dec, 08:02 PM", "25 दिस॰, 20:02"), for lists of the
// recent past.
QString shownDayAndTime(const QDateTime& at);

// The kitchen's short stamp of a ticket, in digits alone: "25/12 08:02 PM" in English, on the
// 24-hour clock in Hindi and Marathi ("25/12 20:02"). In local time.
QString shownTicketStamp(const QDateTime& at);

}  // namespace morvane
