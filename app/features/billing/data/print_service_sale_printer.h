// The sale engine's printing over the app's one print service: its roads, its USB thermal queue
// made the counter printer, and the relay for the logins whose prints go to the counter device.
#pragma once

#include <functional>

#include "core/printer/models/print_job.h"
#include "core/printer/relay/print_relay_api.h"
#include "features/billing/domain/sale_printer.h"

namespace morvane {

class PrinterService;
class WindowsUsbPrinter;

// What the sale shows of a print: the data reached a printer (or the relay took it), it failed,
// or it is still on its way; the service's message is passed on as it is.
SalePrintResult salePrintResultOf(const PrintJobResult& result);

class PrintServiceSalePrinter final : public SalePrinter {
public:
    struct Services {
        PrinterService& printer;
        WindowsUsbPrinter& thermalQueue;
        // Decides, as the service's own does, which logins print through the relay.
        PrintRelayApi relay{};
        // Token numbers are on and their slip is printed apart from the receipt.
        std::function<bool()> printsTokenSlipSeparately;
    };

    explicit PrintServiceSalePrinter(Services services);  // everything borrowed outlives it

    QCoro::Task<> ensureUsbPrinter() override;
    bool sendsToCounterPrinter() const override;
    bool hasSavedPrinter() const override;
    QCoro::Task<SalePrintResult> printReceipt(Bill bill, Shop shop, QString copyType) override;
    bool printsTokenSlipSeparately() const override;
    QCoro::Task<> printTokenSlip(Bill bill, Shop shop) override;

private:
    Services m_services;
};

}  // namespace morvane
