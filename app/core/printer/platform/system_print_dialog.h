// The system's print dialog (the desktop's printers through CUPS, or a PDF file), for documents
// the user prints on a sheet printer rather than the receipt printer.
#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace morvane {

// Shows the dialog over `parent` for `printer`, which takes the user's choices; whether they chose
// to print. Tests give a stand-in that chooses for them.
using AskPrinter = std::function<bool(QWidget* parent, QPrinter& printer)>;

bool askSystemPrinter(QWidget* parent, QPrinter& printer);

}  // namespace morvane
