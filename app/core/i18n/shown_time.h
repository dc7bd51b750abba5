// A moment of a bill as the screens show it, in their language.
#pragma once

#include <QDateTime>
#include <QString>

namespace morvane {

// "25 Dec 2026, 08:02 PM" in English; in Hindi and Marathi the month in their words and the
// time on the 24-hour clock ("25 दिस॰ 2026, 20:02"), which reads without the English AM and PM.
// Digits stay as they are in every language. In the time zone the moment carries.
QString shownDateTime(const QDateTime& at);

}  // namespace morvane
