// A print service for kitchen tickets scripted per printer, for tests of what sends and prints them.
#pragma once

#include <QHash>
#include <QList>
#include <QStringList>

#include "features/restaurant/presentation/bloc/kot_printing.h"

namespace morvane::test {

// Answers each printer's tickets from its script (success once the script runs out) and keeps
// every request as it came.
class ScriptedKotPrinting final : public KotPrinting {
public:
    QCoro::Task<PrintJobResult> printKitchenTicket(KitchenTicketRequest request) override {
        const QString printer = request.printerId.value_or("default");
        tickets.append(std::move(request));
        QList<PrintJobResult>& script = scripts[printer];
        if (script.isEmpty()) co_return PrintJobResult{.jobId = "q", .status = PrintJobStatus::completed};
        co_return script.takeFirst();
    }
    QCoro::Task<PrintJobResult> printTokenSlip(QString billNo, Shop shop, QString sourceId, QString tableLabel,
                                               QString tokenNo) override {
        slips.append(QStringList{billNo, shop.invoicePrefix, sourceId, tableLabel, tokenNo}.join('|'));
        co_return PrintJobResult{.status = PrintJobStatus::dataSent};
    }
    bool sendsToCounterPrinter() const override { return relayed; }
    QString defaultKotFallbackId() const override { return "k"; }
    QString defaultKotFallbackName() const override { return "Kitchen"; }
    QString defaultKotFallbackMac() const override { return "q-k"; }

    void fail(const QString& printer, int times, const char* code = "offline") {
        for (int i = 0; i < times; ++i) scripts[printer].append(PrintJobResult::failure("Printer is offline", code));
    }
    QStringList printersAsked() const {
        QStringList out;
        for (const KitchenTicketRequest& r : tickets) out.append(r.printerId.value_or("default"));
        return out;
    }

    QHash<QString, QList<PrintJobResult>> scripts;
    QList<KitchenTicketRequest> tickets;
    QStringList slips;
    bool relayed = false;
};

}  // namespace morvane::test
