/*
 * Asks for a date in a modal dialog and keeps the starting date inside the allowed range. Forms
 * can go through pickWithin, which clamps the date and hands it to whichever picker it is given;
 * pickStockDate is the picker with a real calendar.
 */
#include "features/inventory/presentation/widgets/stock_date_picker.h"

#include <algorithm>

#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "core/widgets/date_choice_calendar.h"

namespace morvane {

std::optional<QDate> pickStockDate(QWidget* parent, QDate initial, QDate first, QDate last) {
    QDialog dialog(parent);
    auto* calendar = new DateChoiceCalendar(&dialog);
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(initial);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Read while the dialog still lives, as the calendar is its child and goes with it on return.
    return calendar->selectedDate();
}

// `first` must not be later than `last`, since std::clamp is undefined for a reversed range.
std::optional<QDate> pickWithin(const StockDatePicker& pick, QWidget* parent, QDate initial, QDate first, QDate last) {
    return pick(parent, std::clamp(initial, first, last), first, last);
}

}  // namespace morvane
