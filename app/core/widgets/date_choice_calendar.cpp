/*
 * Moves the selected date along with the shown month, through one handler on the calendar's page
 * change.
 */
#include "core/widgets/date_choice_calendar.h"

#include <algorithm>

namespace morvane {

DateChoiceCalendar::DateChoiceCalendar(QWidget* parent) : QCalendarWidget(parent) {
    connect(this, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        const QDate chosen = selectedDate();
        if (chosen.year() == year && chosen.month() == month) return;
        const QDate first(year, month, 1);
        // From 31 January to February 2023, min(31, 28) gives the 28th.
        const QDate sameDay(year, month, std::min(chosen.day(), first.daysInMonth()));
        setSelectedDate(std::clamp(sameDay, minimumDate(), maximumDate()));
    });
}

}  // namespace morvane
