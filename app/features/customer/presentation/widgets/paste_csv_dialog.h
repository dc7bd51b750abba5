// The dialog that takes customer rows pasted from a spreadsheet.
#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace morvane {

// The pasted text after "Import"; none after "Cancel" or when the dialog is closed.
std::optional<QString> askForPastedCsv(QWidget* parent);

}  // namespace morvane
