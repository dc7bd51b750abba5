/*
 * Works out what the printer desk shows and stores, from values passed in and without touching a
 * printer. newDeskPrinter makes an entry and registryWith puts it in the list in place of those it
 * supersedes; printerRouteLines then reads that list to tell where each kind of slip goes. The
 * status comes from the saved entry and the facts the caller has gathered. For a test,
 * testSlipLines gives the text and serialTestSlip turns such lines into bytes for a serial
 * printer.
 */
#include "features/settings/domain/printer_desk_rules.h"

#include <QUuid>

#include <algorithm>

#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// mac is not only a Bluetooth address: for the link "windows" it holds the print queue's name, as
// savedPrinterStatus compares it.
bool usable(const ConfiguredPrinter& printer) { return printer.enabled && !printer.mac.isEmpty(); }

// The first match in registry order wins, and `none` is the text for a role without a usable
// printer.
QString firstName(const QList<ConfiguredPrinter>& registry, PrinterRole role, const QString& none) {
    for (const ConfiguredPrinter& printer : registry)
        if (printer.role == role && usable(printer)) return printer.name;
    return none;
}

}  // namespace

QString printerRoleLabel(PrinterRole role) {
    switch (role) {
        case PrinterRole::counter: return QStringLiteral("Customer bill");
        case PrinterRole::kot: return QStringLiteral("Kitchen");
        case PrinterRole::bar: return QStringLiteral("Bar");
        case PrinterRole::label: return QStringLiteral("Labels");
    }
    // Reached only by a value outside the enumerators. With no default case above, compilers can
    // warn when a new role lacks a label.
    return {};
}

QString printerRoleDescription(PrinterRole role) {
    switch (role) {
        case PrinterRole::counter: return QStringLiteral("The slip the customer gets");
        case PrinterRole::kot: return QStringLiteral("Kitchen ticket");
        case PrinterRole::bar: return QStringLiteral("Bar ticket");
        case PrinterRole::label: return QStringLiteral("Item stickers");
    }
    return {};
}

// The stored links keep the names the print service routes by; what they are on this computer
// is a print queue of CUPS and a serial device.
QString printerLinkLabel(const QString& link) {
    if (link == QLatin1String("windows")) return QStringLiteral("CUPS print queue");
    if (link == QLatin1String("btcom")) return QStringLiteral("Serial port");
    if (link == QLatin1String("serial")) return QStringLiteral("Paired Bluetooth port");
    if (link == QLatin1String("browser")) return QStringLiteral("Print window");
    // Every other link ends here, "ble" as well as an unknown or empty one.
    return QStringLiteral("Bluetooth");
}

QList<PrinterRole> printerSheetRoles(bool kitchenTickets) {
    if (kitchenTickets) return {PrinterRole::counter, PrinterRole::kot, PrinterRole::bar, PrinterRole::label};
    return {PrinterRole::counter, PrinterRole::label};
}

QString savedPrinterStatus(const ConfiguredPrinter& printer, const PrinterStatusFacts& facts) {
    // Being switched off outranks the link, so a disabled printer reads "Off" even when its queue
    // is available.
    if (!printer.enabled) return QStringLiteral("Off");
    if (printer.link == QLatin1String("windows")) {
        // Until the queues have been listed, a missing name proves nothing, so the answer is
        // "Check" and not "Not found".
        if (!facts.queuesListed) return QStringLiteral("Check");
        for (const WindowsInstalledPrinter& queue : facts.queues)
            if (queue.name.compare(printer.mac, Qt::CaseInsensitive) == 0)
                return queue.isAvailable ? QStringLiteral("Ready") : QStringLiteral("Not responding");
        return QStringLiteral("Not found");
    }
    if (printer.link == QLatin1String("serial"))
        return facts.webSerialMode ? QStringLiteral("Ready") : QStringLiteral("Connect again");
    // These links are not probed: "Ready" follows from the link alone and does not mean that the
    // printer answered.
    if (printer.link == QLatin1String("btcom") || printer.link == QLatin1String("ble")) return QStringLiteral("Ready");
    return QStringLiteral("Print window");
}

QList<ConfiguredPrinter> registryWith(QList<ConfiguredPrinter> registry, const ConfiguredPrinter& printer) {
    // The registry came by value, so the caller's list stays as it was. With kitchen printers on
    // "K1" and "K2", adding a new one on "K2" drops only the second, while adding a new counter
    // printer drops the old counter printer whatever its port.
    registry.removeIf([&printer](const ConfiguredPrinter& old) {
        // The id is checked before the role, so a printer whose role was changed does not also
        // stay under its old one.
        if (old.id == printer.id) return true;
        if (printer.role == PrinterRole::kot) return old.role == PrinterRole::kot && old.mac == printer.mac;
        return old.role == printer.role;
    });
    // Appending comes after the removal, since the new entry would match its own rule and be
    // dropped.
    registry.append(printer);
    return registry;
}

ConfiguredPrinter newDeskPrinter(const QString& name, const QString& mac, PrinterRole role, const QString& link,
                                 PrinterPaperSize paper) {
    // The id is fresh on each call, so registryWith replaces an older entry by its role or port
    // and not by its id. The paper is stored as a name, which testSlipLines compares with "mm80".
    return {.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
            .name = name,
            .mac = mac,
            .role = role,
            .categories = {},
            .enabled = true,
            .link = link,
            .paper = paperSizeName(paper)};
}

QList<PrinterRouteLine> printerRouteLines(const QList<ConfiguredPrinter>& registry, bool kitchenTickets) {
    QList<PrinterRouteLine> lines{{QStringLiteral("Customer bill"),
                                   firstName(registry, PrinterRole::counter, t(QStringLiteral("Not set")))}};
    if (kitchenTickets) {
        // Unlike the other roles, the kitchen may have several printers, so their names are
        // joined: "Grill, Tandoor".
        QStringList kitchens;
        for (const ConfiguredPrinter& printer : registry)
            if (printer.role == PrinterRole::kot && printer.enabled) kitchens << printer.name;
        lines.append({QStringLiteral("Kitchen KOT"),
                      kitchens.isEmpty() ? t(QStringLiteral("Not set")) : kitchens.join(QStringLiteral(", "))});
        // Without a bar printer the line points to the kitchen instead of reading "Not set".
        lines.append({QStringLiteral("Bar KOT"), firstName(registry, PrinterRole::bar, t(QStringLiteral("Same as kitchen")))});
    }
    lines.append({QStringLiteral("Labels"), firstName(registry, PrinterRole::label, t(QStringLiteral("Not set")))});
    return lines;
}

QStringList itemGroupChoices(const QStringList& productCategories, const QStringList& printerCategories) {
    QStringList choices;
    for (const QString& category : productCategories) {
        const QString trimmed = category.trimmed();
        if (!trimmed.isEmpty() && !choices.contains(trimmed)) choices << trimmed;
    }
    // The printer's own categories stay on offer even when no product carries them any more.
    for (const QString& own : printerCategories)
        if (!choices.contains(own)) choices << own;
    // Plain text order puts capitals before small letters: "Bar", "Tea", "bar".
    std::sort(choices.begin(), choices.end());
    return choices;
}

// Any paper name but "mm80" reads as 58mm, an empty one included.
QStringList testSlipLines(const ConfiguredPrinter& printer) {
    return {QStringLiteral("MORVANE TEST"), printerRoleLabel(printer.role), printer.name,
            printer.paper == QLatin1String("mm80") ? QStringLiteral("Paper 80mm") : QStringLiteral("Paper 58mm")};
}

QByteArray serialTestSlip(const QStringList& lines) {
    // ESC @ clears modes left by an earlier job, so it has to come before the text.
    QByteArray bytes("\x1B\x40");
    // By code point, so a character beyond the 16-bit range is one "?", not two.
    for (const char32_t code : lines.join(QLatin1Char('\n')).toUcs4())
        bytes.append(code == U'\n' || (code >= 32 && code <= 126) ? char(code) : '?');
    // The join puts line feeds only between lines, so the first of these ends the last line and
    // the other three move the paper on.
    bytes.append("\n\n\n\n");
    return bytes;
}

}  // namespace morvane
