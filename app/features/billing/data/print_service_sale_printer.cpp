/*
 * Adapts the app's print service to the interface the sale prints through. Each call is handed to
 * one of the borrowed services, and only a receipt's result is translated on the way back.
 */
#include "features/billing/data/print_service_sale_printer.h"

#include "core/printer/printer_service.h"
#include "core/printer/transport/windows_usb_printer.h"

namespace morvane {

SalePrintResult salePrintResultOf(const PrintJobResult& result) {
    // There is no default case, so a compiler can warn when a new status is not handled; the
    // states still under way break out to the final return.
    switch (result.status) {
        case PrintJobStatus::dataSent:
        case PrintJobStatus::completed:
            return {SalePrintResult::Status::printed, result.message};
        case PrintJobStatus::failed:
            return {SalePrintResult::Status::failed, result.message};
        case PrintJobStatus::queued:
        case PrintJobStatus::printing:
            break;
    }
    return {SalePrintResult::Status::other, result.message};
}

PrintServiceSalePrinter::PrintServiceSalePrinter(Services services) : m_services(std::move(services)) {}

QCoro::Task<> PrintServiceSalePrinter::ensureUsbPrinter() {
    return m_services.thermalQueue.ensure();
}

bool PrintServiceSalePrinter::sendsToCounterPrinter() const {
    return m_services.relay.sendsToCounterPrinter();
}

bool PrintServiceSalePrinter::hasSavedPrinter() const {
    return m_services.printer.hasSavedPrinter();
}

// The arguments are taken by value because a coroutine may outlive its caller's variables while
// suspended.
QCoro::Task<SalePrintResult> PrintServiceSalePrinter::printReceipt(Bill bill, Shop shop, QString copyType) {
    const PrintJobResult result = co_await m_services.printer.printReceipt(std::move(bill), std::move(shop), copyType);
    co_return salePrintResultOf(result);
}

bool PrintServiceSalePrinter::printsTokenSlipSeparately() const {
    return m_services.printsTokenSlipSeparately();
}

// The bill stays in the coroutine's frame, so its fields remain valid until the awaited print
// ends.
QCoro::Task<> PrintServiceSalePrinter::printTokenSlip(Bill bill, Shop shop) {
    // Its outcome is not shown: the receipt already printed.
    co_await m_services.printer.printTokenSlip(bill.billNo, std::move(shop), bill.id, bill.tableLabel, bill.tokenNo);
}

}  // namespace morvane
