/*
 * Hands each request of the kitchen printing interface straight to the print service it holds by
 * reference. Printing passes on the service's own task, and the routing questions are asked afresh
 * on each call, so no answer is kept here.
 */
#include "features/restaurant/presentation/bloc/kot_printing.h"

#include "core/printer/printer_service.h"

namespace morvane {

QCoro::Task<PrintJobResult> PrinterServiceKotPrinting::printKitchenTicket(KitchenTicketRequest request) {
    // Not a coroutine itself: the caller awaits the service's task directly, with its result or
    // exception unaltered.
    return m_printer.printKitchenTicket(std::move(request));
}

QCoro::Task<PrintJobResult> PrinterServiceKotPrinting::printTokenSlip(QString billNo, Shop shop, QString sourceId,
                                                                      QString tableLabel, QString tokenNo) {
    return m_printer.printTokenSlip(std::move(billNo), std::move(shop), std::move(sourceId), std::move(tableLabel),
                                    std::move(tokenNo));
}

bool PrinterServiceKotPrinting::sendsToCounterPrinter() const {
    return m_printer.sendsToCounterPrinter();
}

QString PrinterServiceKotPrinting::defaultKotFallbackId() const {
    return m_printer.defaultKotFallbackId();
}

QString PrinterServiceKotPrinting::defaultKotFallbackName() const {
    return m_printer.defaultKotFallbackName();
}

QString PrinterServiceKotPrinting::defaultKotFallbackMac() const {
    return m_printer.defaultKotFallbackMac();
}

}  // namespace morvane
