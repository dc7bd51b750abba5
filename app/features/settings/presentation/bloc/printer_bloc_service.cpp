/*
 * Forwards the printer screens' narrow interface to the program's print service, keeping no state
 * of its own. Saved printer and paper size are read through the service's store, the rest from the
 * service directly. The asynchronous calls hand back the service's own task instead of awaiting
 * it, so results and exceptions reach the caller unchanged.
 */
#include "features/settings/presentation/bloc/printer_bloc_service.h"

#include "core/printer/printer_service.h"

namespace morvane {

PrinterLinkState PrintServiceForBloc::linkState() const { return m_service.linkState(); }
std::optional<QString> PrintServiceForBloc::lastError() const { return m_service.lastError(); }
std::optional<PrinterDevice> PrintServiceForBloc::connectedDevice() const { return m_service.connectedDevice(); }
// Read from the store, not from the live connection, so it can differ from connectedDevice().
std::optional<PrinterDevice> PrintServiceForBloc::savedPrinter() const { return m_service.store().getSavedPrinter(); }
PrinterPaperSize PrintServiceForBloc::paperSize() const { return m_service.store().getPaperSize(); }
QList<ConfiguredPrinter> PrintServiceForBloc::printerProfiles() const { return m_service.printerProfiles(); }
QList<PrinterConnectionRecord> PrintServiceForBloc::connectionHistory() const {
    return m_service.connectionHistory();
}

QCoro::Task<QList<PrinterDevice>> PrintServiceForBloc::discoverPaired(bool bluetoothOnly, bool includeUsb) {
    return m_service.discoverPaired(bluetoothOnly, includeUsb);
}
QCoro::Task<QList<PrinterDevice>> PrintServiceForBloc::discoverUsb() { return m_service.discoverUsb(); }
QCoro::Task<bool> PrintServiceForBloc::connect(PrinterDevice device, bool save) {
    // The device arrives by value and is moved on, which spares a second copy.
    return m_service.connect(std::move(device), save);
}
QCoro::Task<> PrintServiceForBloc::disconnect(bool clearSaved) { return m_service.disconnect(clearSaved); }
QCoro::Task<PrintJobResult> PrintServiceForBloc::testPrint(std::optional<QString> printerId, QString text,
                                                           std::optional<PrinterDevice> device) {
    return m_service.testPrint(std::move(printerId), std::move(text), std::move(device));
}
// Written through the service although paperSize() reads from the store.
void PrintServiceForBloc::savePaperSize(PrinterPaperSize paper) { m_service.savePaperSize(paper); }

}  // namespace morvane
