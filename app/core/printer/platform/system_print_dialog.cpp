/*
 * Runs the print dialog on the caller's printer and tells whether it was accepted.
 */
#include "core/printer/platform/system_print_dialog.h"

#include <QPrintDialog>

namespace morvane {

bool askSystemPrinter(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace morvane
