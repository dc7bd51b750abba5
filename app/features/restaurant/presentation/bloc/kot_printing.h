// What kitchen ticket printing asks of the print service, and the print service answering it.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/printer/models/print_job.h"
#include "core/printer/relay/kitchen_ticket_request.h"
#include "features/shop/domain/shop.h"

namespace morvane {

class PrinterService;

class KotPrinting {
public:
    virtual ~KotPrinting() = default;
    virtual QCoro::Task<PrintJobResult> printKitchenTicket(KitchenTicketRequest request) = 0;
    virtual QCoro::Task<PrintJobResult> printTokenSlip(QString billNo, Shop shop, QString sourceId, QString tableLabel,
                                                       QString tokenNo) = 0;
    // Waiter and cashier logins print through the counter of the owner or a manager.
    virtual bool sendsToCounterPrinter() const = 0;
    // The printer of a ticket stored without printer jobs.
    virtual QString defaultKotFallbackId() const = 0;
    virtual QString defaultKotFallbackName() const = 0;
    virtual QString defaultKotFallbackMac() const = 0;
};

class PrinterServiceKotPrinting final : public KotPrinting {
public:
    explicit PrinterServiceKotPrinting(PrinterService& printer) : m_printer(printer) {}  // outlives this

    QCoro::Task<PrintJobResult> printKitchenTicket(KitchenTicketRequest request) override;
    QCoro::Task<PrintJobResult> printTokenSlip(QString billNo, Shop shop, QString sourceId, QString tableLabel,
                                               QString tokenNo) override;
    bool sendsToCounterPrinter() const override;
    QString defaultKotFallbackId() const override;
    QString defaultKotFallbackName() const override;
    QString defaultKotFallbackMac() const override;

private:
    PrinterService& m_printer;
};

}  // namespace morvane
