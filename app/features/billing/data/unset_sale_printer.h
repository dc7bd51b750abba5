// The printer side of sales until the print service is in this build: no printer is set up, so
// a quick print saves its bill and says to select a printer, and a receipt print asks for one.
#pragma once

#include "features/billing/domain/sale_printer.h"

namespace morvane {

class UnsetSalePrinter final : public SalePrinter {
public:
    QCoro::Task<> ensureUsbPrinter() override { co_return; }
    bool sendsToCounterPrinter() const override { return false; }
    bool hasSavedPrinter() const override { return false; }
    QCoro::Task<SalePrintResult> printReceipt(Bill, Shop, QString) override {
        co_return SalePrintResult{SalePrintResult::Status::failed, QStringLiteral("No printer is set up.")};
    }
    bool printsTokenSlipSeparately() const override { return false; }
    QCoro::Task<> printTokenSlip(Bill, Shop) override { co_return; }
};

}  // namespace morvane
