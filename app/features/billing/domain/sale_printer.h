// The printing the sale engine asks for, as it needs it of the print service: whether a receipt
// can be printed at all, the receipt itself and a separate token slip.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "features/order/domain/bill.h"
#include "features/shop/domain/shop.h"

namespace morvane {

struct SalePrintResult {
    enum class Status { printed, failed, other };  // printed: the data reached the printer
    Status status = Status::other;
    QString message{};  // shown to the cashier as it is
};

class SalePrinter {
public:
    virtual ~SalePrinter() = default;

    // Sets up a plugged-in USB thermal printer as the counter printer where none is set up.
    virtual QCoro::Task<> ensureUsbPrinter() = 0;
    // The login's receipts go through the back office's print relay (waiters and cashiers).
    virtual bool sendsToCounterPrinter() const = 0;
    virtual bool hasSavedPrinter() const = 0;
    // Never throws: a failure comes back as a result with its message.
    virtual QCoro::Task<SalePrintResult> printReceipt(Bill bill, Shop shop, QString copyType) = 0;
    virtual bool printsTokenSlipSeparately() const = 0;
    virtual QCoro::Task<> printTokenSlip(Bill bill, Shop shop) = 0;
};

}  // namespace morvane
