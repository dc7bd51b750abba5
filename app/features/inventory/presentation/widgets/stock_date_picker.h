// The calendar a stock form asks for a batch's manufacture or expiry date.
#pragma once

#include <QDate>

#include <functional>
#include <optional>

class QWidget;

namespace morvane {

// The date chosen between `first` and `last`, starting at `initial`; none when cancelled.
using StockDatePicker =
    std::function<std::optional<QDate>(QWidget* parent, QDate initial, QDate first, QDate last)>;

// The calendar opened at `initial` held within [first, last], so a stored date outside the range
// opens at its nearest end instead of being refused.
std::optional<QDate> pickWithin(const StockDatePicker& pick, QWidget* parent, QDate initial, QDate first, QDate last);

// A modal calendar with OK and Cancel.
std::optional<QDate> pickStockDate(QWidget* parent, QDate initial, QDate first, QDate last);

}  // namespace morvane
