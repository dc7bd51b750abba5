// The month calendar of the date pickers. Its chosen day goes with the month it shows: paging to
// another month or year moves the choice to the same day there (the month's last day when it is
// shorter, held within the calendar's range), so what OK keeps is always a day on show, never one
// left behind on a page paged away from.
#pragma once

#include <QCalendarWidget>

namespace morvane {

class DateChoiceCalendar final : public QCalendarWidget {
public:
    explicit DateChoiceCalendar(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(DateChoiceCalendar)
};

}  // namespace morvane
