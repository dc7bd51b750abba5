// The print service's roads for receipts and kitchen tickets, and its registry read-outs.
#include "core/printer/printer_service.h"

#include "core/printer/printer_logger.h"
#include "core/printer/receipt/receipt_composer.h"
#include "core/printer/transport/windows_bluetooth.h"
#include "core/printer/transport/windows_receipt_print.h"
#include "features/restaurant/data/kot_print_router.h"

namespace morvane {

namespace {

// Shared by the Bluetooth and queue roads, so success reads the same on both.
const QString kSent = QStringLiteral("Sent to printer");

}  // namespace

// The transport's arguments are read from m_deps, so m_deps has to be declared before m_transport
// in the class.
PrinterService::PrinterService(Dependencies dependencies)
    : m_deps(std::move(dependencies)), m_transport(m_deps.bridge, m_deps.timers) {}

PrinterService::~PrinterService() {
    *m_alive = false;
}

// A printer's own "mm80" or "mm58" wins. No printer, or any other text in its paper field, falls
// back to the size saved in the store.
PrinterPaperSize PrinterService::paperFor(const std::optional<ConfiguredPrinter>& printer) const {
    if (printer && printer->paper == QLatin1String("mm80")) return PrinterPaperSize::mm80;
    if (printer && printer->paper == QLatin1String("mm58")) return PrinterPaperSize::mm58;
    return m_deps.store.getPaperSize();
}

int PrinterService::charsFor(const std::optional<ConfiguredPrinter>& printer) const {
    return paperCharsPerLine(paperFor(printer));
}

// With a "windows" link the mac field holds the name of a print queue. Other links and blank names
// give none, and the callers still go to the spooler with that none.
std::optional<QString> PrinterService::windowsName(const std::optional<ConfiguredPrinter>& printer) {
    if (!printer || printer->link != QLatin1String("windows") || printer->mac.trimmed().isEmpty()) return std::nullopt;
    return printer->mac.trimmed();
}

// The spooler reports only true or false, so every printed slip carries the same job id "web". The
// printer id is passed back as the caller gave it, none included.
PrintJobResult PrinterService::browserPrintResult(bool printed, const std::optional<QString>& printerId) {
    if (printed)
        return {.jobId = QStringLiteral("web"), .status = PrintJobStatus::completed, .message = kSent,
                .printerId = printerId};
    return PrintJobResult::failure(QStringLiteral("Printer did not print. Turn it on, then try again."),
                                   QStringLiteral("web_print_failed"), printerId);
}

// Printer and bytes are taken by value, so they live in the coroutine while the write is awaited.
// Whatever made the write fail, the user gets the one message, and the successful result names no
// printer.
QCoro::Task<PrintJobResult> PrinterService::bluetoothSlip(ConfiguredPrinter printer, QByteArray bytes) {
    const bool written = co_await m_deps.comPort.write(printer.mac, bytes);
    if (written) co_return PrintJobResult{.jobId = QStringLiteral("btcom"), .status = PrintJobStatus::completed, .message = kSent};
    co_return PrintJobResult::failure(QStringLiteral("Bluetooth printer did not respond. Turn it on, then connect it again."),
                                      QStringLiteral("btcom"));
}

// Takes exactly one of three roads, tried in this order: the relay, a Bluetooth port, a print
// queue. The dedupeKey goes to the relay only; the two local roads do not look at it. A relayed
// bill is not noted as printed here, since that road returns first.
QCoro::Task<PrintJobResult> PrinterService::printReceipt(Bill bill, Shop shop, QString copyType,
                                                         std::optional<QString> dedupeKey) {
    if (m_deps.relay.sendsToCounterPrinter()) co_return co_await m_deps.relay.sendBill(bill, shop, copyType, dedupeKey);
    const std::optional<ConfiguredPrinter> printer = m_deps.store.getCounterPrinter();
    // Only this link needs its bytes composed here. Any other link, or no counter printer at all,
    // goes to the spooler below, which is given the bill itself and the characters per line.
    if (printer && printer->link == QLatin1String("btcom")) {
        QByteArray bytes;
        try {
            bytes = ReceiptComposer(paperFor(printer), m_deps.catalog)
                        .compose(bill, shop, m_deps.receiptSettings(), {.copyType = copyType});
        } catch (...) {
            // A receipt that cannot be composed leaves the bytes empty. The write is still tried
            // with them, and its result is what the caller gets.
            PrinterLogger::e(QStringLiteral("receipt"), PrinterLogger::currentError());
        }
        const PrintJobResult result = co_await bluetoothSlip(*printer, bytes);
        // Noted only after a completed write, so a failed receipt does not count as a printed
        // bill.
        if (result.status == PrintJobStatus::completed) m_deps.notePrintedBill();
        co_return result;
    }
    // Arguments named: GCC 12 destroys a temporary inside a co_await expression twice.
    const std::optional<QString> queue = windowsName(printer);
    const bool printed = co_await m_deps.spooler.printBill(bill, charsFor(printer), queue, shop, copyType);
    if (printed) m_deps.notePrintedBill();
    co_return browserPrintResult(printed, std::nullopt);
}

QCoro::Task<PrintJobResult> PrinterService::printKitchenTicket(KitchenTicketRequest request) {
    if (m_deps.relay.sendsToCounterPrinter()) co_return co_await m_deps.relay.sendKot(request);
    // A missing id and a blank one mean the same: use the default kitchen printer.
    const QString id = request.printerId.value_or(QString()).trimmed();
    std::optional<ConfiguredPrinter> printer;
    if (!id.isEmpty()) {
        printer = m_deps.store.findById(id);
        // An id that is given but unknown ends in a failure and does not fall back to the default
        // printer, where the ticket could come out at the wrong station.
        if (!printer) {
            const QString station = request.stationName.trimmed();
            // For ticket 12, station "Grill" and id "k7" the text begins "KOT 12 was not printed:
            // the printer for Grill (id k7)". Station and id are filled in by one arg() call, so a
            // "%3" inside a station name is not taken for a place to fill.
            co_return PrintJobResult::failure(
                QStringLiteral("KOT %1 was not printed: the printer %2 (id %3) is no longer set up. Choose its "
                               "printer again in printer settings.")
                    .arg(request.ticket.kotNumber)
                    .arg(station.isEmpty() ? QStringLiteral("for this ticket") : QStringLiteral("for ") + station, id),
                QStringLiteral("unknown_printer"), request.printerId);
        }
    } else {
        // This can be none as well; the ticket is then laid out for the store's paper size and
        // goes to the spooler without a queue name.
        printer = m_deps.store.defaultKotPrinter();
    }

    // One layout whatever the outlet: a queue's slip shows the kitchen the same order, table,
    // time, staff and token as a serial printer's, and ends with the same cut.
    QByteArray bytes;
    try {
        bytes = ReceiptComposer(paperFor(printer), m_deps.catalog)
                    .composeKitchenTicket(request.ticket, {.linesOverride = request.linesOverride,
                                                           .orderType = request.orderType,
                                                           .stationName = request.stationName,
                                                           .tableLabel = request.tableLabel,
                                                           .tokenNo = request.tokenNo.value_or(QString()),
                                                           .voidSlip = request.voidSlip,
                                                           .waiterName = request.waiterName,
                                                           .movedFrom = request.movedFrom,
                                                           .ticketNo = request.ticketNo});
    } catch (...) {
        // The error is only logged. The code goes on with empty bytes, so the result still comes
        // from the outlet.
        PrinterLogger::e(QStringLiteral("kitchen ticket"), PrinterLogger::currentError());
    }
    if (printer && printer->link == QLatin1String("btcom")) co_return co_await bluetoothSlip(*printer, bytes);

    QString document = QStringLiteral("KOT ") + QString::number(request.ticket.kotNumber);
    // The first text that is not blank names the job. For ticket 12 with ticketNo "K-12", a
    // movedFrom of " T4 " gives "Moved from T4"; without movedFrom it is "K-12", and without
    // either "KOT 12".
    if (!request.movedFrom.trimmed().isEmpty()) document = QStringLiteral("Moved from ") + request.movedFrom.trimmed();
    else if (!request.ticketNo.trimmed().isEmpty()) document = request.ticketNo.trimmed();
    const std::optional<QString> queue = windowsName(printer);
    const bool printed = co_await m_deps.spooler.printBytes(bytes, queue, document);
    // Returns the id from the request, not that of the printer used: a ticket sent to the default
    // printer without an id comes back without one.
    co_return browserPrintResult(printed, request.printerId);
}

bool PrinterService::hasSavedPrinter() const {
    return m_deps.store.getSavedPrinter().has_value();
}

QList<ConfiguredPrinter> PrinterService::kotPrinters() const {
    return m_deps.store.getKotPrinters();
}

QString PrinterService::defaultKotFallbackId() const {
    const std::optional<ConfiguredPrinter> printer = m_deps.store.defaultKotPrinter();
    return printer ? printer->id : QString::fromLatin1(KotPrintRouter::kFallbackId);
}

QString PrinterService::defaultKotFallbackName() const {
    const std::optional<ConfiguredPrinter> printer = m_deps.store.defaultKotPrinter();
    return printer ? printer->name : QString::fromLatin1(KotPrintRouter::kFallbackName);
}

// Has no constant to fall back on: the text is empty without a default printer, and also when that
// printer's own mac is empty.
QString PrinterService::defaultKotFallbackMac() const {
    const std::optional<ConfiguredPrinter> printer = m_deps.store.defaultKotPrinter();
    return printer ? printer->mac : QString();
}

QList<ConfiguredPrinter> PrinterService::printerProfiles() const {
    return m_deps.store.loadProfiles();
}

QList<PrinterConnectionRecord> PrinterService::connectionHistory() const {
    return m_deps.store.connectionHistory(m_deps.store.getSavedPrinter());
}

void PrinterService::savePaperSize(PrinterPaperSize paper) {
    m_deps.store.savePaperSize(paper);
    // Sent after the save, so a listener that reads the paper size gets the new one. It is sent
    // even when the size is the same as before. Printers with their own "mm58" or "mm80" keep it
    // whatever is saved here.
    emit changed();
}

}  // namespace morvane
