// What a saved printer is for.
#pragma once

#include <QString>

namespace morvane {

// In this order; stored by name. Counter printers print bills, kitchen and bar printers KOTs.
enum class PrinterRole { counter, kot, bar, label };

QString printerRoleName(PrinterRole role);
// The role of exactly that name; `kot` for any other text, the role a printer was first saved as.
PrinterRole printerRoleFromName(const QString& name);

}  // namespace morvane
