/*
 * Narrows the found devices to those worth listing and turns the editor's fields into a printer
 * record. Both functions work only from their arguments and keep no state between calls. The
 * chosen address is compared exactly, case included, while remembered addresses are compared in
 * lower case.
 */
#include "features/settings/domain/printer_edit_rules.h"

#include <QUuid>

namespace morvane {

QList<PrinterDevice> filteredPrinterDevices(const QList<PrinterDevice>& devices, const PrinterDeviceFilter& filter) {
    QStringList remembered;
    for (const QString& mac : filter.remembered) remembered << mac.toLower();
    QList<PrinterDevice> shown;
    for (const PrinterDevice& device : devices) {
        // The chosen and the edited device are tested before the search, so typing a query cannot
        // hide them. A remembered device must still match the query.
        const bool keep = device.address == filter.selectedMac || device.address == filter.existingMac ||
                          (matchesPrinterQuery(filter.query, device.name, device.address) &&
                           (device.isUsb() || !isLikelyNonPrinter(device.name) ||
                            remembered.contains(device.address.toLower())));
        if (keep) shown << device;
    }
    return shown;
}

std::optional<ConfiguredPrinter> editedPrinter(const PrinterEditArgs& args, const QString& nameField,
                                               const QString& selectedMac, const QStringList& categories,
                                               const QList<PrinterDevice>& devices) {
    if (selectedMac.isEmpty()) return std::nullopt;
    std::optional<PrinterDevice> device;
    for (const PrinterDevice& found : devices)
        if (found.address == selectedMac) {
            device = found;
            break;
        }
    // Past the block below, either device holds a value or keepsOwn is true. That is why device is
    // read only where keepsOwn is false.
    const bool keepsOwn = !device && args.existing && args.existing->mac == selectedMac;
    if (!device && !keepsOwn) {
        if (devices.isEmpty()) return std::nullopt;
        device = devices.first();
    }
    const QString name = nameField.trimmed();
    ConfiguredPrinter printer{
        .id = args.existing ? args.existing->id : QUuid::createUuid().toString(QUuid::WithoutBraces),
        .name = name,
        .mac = keepsOwn ? args.existing->mac : device->address,
        .role = args.role,
        .categories = categories,
        .enabled = true,
        .link = keepsOwn ? args.existing->link : device->isUsb() ? QStringLiteral("usb") : QStringLiteral("bluetooth"),
        .paper = args.existing ? args.existing->paper : QString(),
    };
    // The field was trimmed above, so a name of blanks also takes this fallback.
    if (printer.name.isEmpty()) printer.name = keepsOwn ? args.existing->name : device->name;
    return printer;
}

}  // namespace morvane
