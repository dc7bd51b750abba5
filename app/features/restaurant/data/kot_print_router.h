// Cuts a new kitchen ticket into one job per printer: the food lines to the kitchen printer that
// takes their category, the drinks to the bar, and the rest to the default kitchen printer.
#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "core/printer/storage/printer_settings_store.h"
#include "features/restaurant/domain/kot_printer_job.h"
#include "features/restaurant/domain/kot_ticket_line.h"

namespace morvane {

class KotPrintRouter final {
public:
    // The job's printer when no printer at all is saved; the print service refuses it as a
    // printer that is not set up, so such a ticket is never printed on a queue picked by chance.
    static constexpr const char* kFallbackId = "fallback";
    static constexpr const char* kFallbackName = "Default printer";

    // Reads the printers as saved at each call. `newId` gives each job its id (by default a random
    // version-4 UUID); both outlive the router.
    explicit KotPrintRouter(const PrinterSettingsStore& printers, std::function<QString()> newId = {});

    // One job per printer, in the order the printers were first met; lines keep their order.
    QList<KotPrinterJob> buildJobs(const QList<KotTicketLine>& lines) const;

private:
    const PrinterSettingsStore& m_printers;
    std::function<QString()> m_newId;
};

}  // namespace morvane
