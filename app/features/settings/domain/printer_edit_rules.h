// The printer editor's rules: which found devices it lists, and the printer it hands back.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/printer/models/configured_printer.h"
#include "core/printer/models/printer_device.h"
#include "core/printer/models/printer_role.h"

namespace morvane {

// What the editor is opened with: the role, and the printer to change (none: a new one).
struct PrinterEditArgs {
    PrinterRole role = PrinterRole::counter;
    std::optional<ConfiguredPrinter> existing{};
};

struct PrinterDeviceFilter {
    QString selectedMac{};   // the device chosen now
    QString existingMac{};   // the edited printer's, empty for a new one
    QString query{};         // the device search
    QStringList remembered{};  // addresses of remembered connections and saved printers
};

// The devices shown, in their order: the chosen and the edited printer's device always; others
// when they match the search and are USB printers or are not named like a headset, watch or
// phone, or, when they are, only when this computer connected to them or saved them before.
QList<PrinterDevice> filteredPrinterDevices(const QList<PrinterDevice>& devices, const PrinterDeviceFilter& filter);

// The printer "Save printer" hands back; none when nothing can be saved. The device is the chosen
// one; when the chosen address is the edited printer's own and it was not found this time, the
// printer keeps its address and link, never quietly moving to another device.
std::optional<ConfiguredPrinter> editedPrinter(const PrinterEditArgs& args, const QString& nameField,
                                               const QString& selectedMac, const QStringList& categories,
                                               const QList<PrinterDevice>& devices);

}  // namespace morvane
