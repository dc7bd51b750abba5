// The printer desk's rules, apart from its screen: what each role and link is called, what a
// saved printer's status reads, how a new assignment replaces older ones in the registry, the
// route lines, the item groups a kitchen printer is offered, and the test slip.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/printer/models/configured_printer.h"
#include "core/printer/models/printer_paper_size.h"
#include "core/printer/models/printer_role.h"
#include "core/printer/platform/raw_spooler.h"

namespace morvane {

QString printerRoleLabel(PrinterRole role);        // "Customer bill"
QString printerRoleDescription(PrinterRole role);  // "The slip the customer gets"
QString printerLinkLabel(const QString& link);     // "windows" → "CUPS print queue"

// The roles the role sheet offers: kitchen and bar only for a shop with tables or KOT.
QList<PrinterRole> printerSheetRoles(bool kitchenTickets);

struct PrinterStatusFacts {
    bool queuesListed = false;
    QList<WindowsInstalledPrinter> queues{};
    bool webSerialMode = false;  // the stored web printer mode is "serial"
};
// "Off", "Check", "Ready", "Not responding", "Not found", "Connect again" or "Print window".
QString savedPrinterStatus(const ConfiguredPrinter& printer, const PrinterStatusFacts& facts);

// The registry with `printer` appended last, after dropping what it replaces: for a kitchen
// printer the same id, or a kitchen printer on the same port or queue; for any other role the
// same id or the same role. So a shop has one counter, bar and label printer, and any number of
// kitchen printers on different ports or queues.
QList<ConfiguredPrinter> registryWith(QList<ConfiguredPrinter> registry, const ConfiguredPrinter& printer);

// A new enabled printer with a new id and no categories.
ConfiguredPrinter newDeskPrinter(const QString& name, const QString& mac, PrinterRole role, const QString& link,
                                 PrinterPaperSize paper);

struct PrinterRouteLine {
    QString label;
    QString value;
    bool operator==(const PrinterRouteLine&) const = default;
};
// "Customer bill", then for a shop with tables or KOT "Kitchen KOT" and "Bar KOT", then "Labels".
QList<PrinterRouteLine> printerRouteLines(const QList<ConfiguredPrinter>& registry, bool kitchenTickets);

// The categories of the products, trimmed, blanks and exact repeats dropped, with the printer's
// own added, sorted as plain text (case counts, so "Bar" and "bar" are both listed).
QStringList itemGroupChoices(const QStringList& productCategories, const QStringList& printerCategories);

// "MORVANE TEST", the role, the printer's name and its paper.
QStringList testSlipLines(const ConfiguredPrinter& printer);
// For a serial printer: reset, the lines joined by line feeds, four line feeds. Its plain font
// has only printable ASCII, so any other character prints as "?", as on a print queue's slip.
QByteArray serialTestSlip(const QStringList& lines);

}  // namespace morvane
