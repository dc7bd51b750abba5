// A kitchen order ticket: what one send of a table's order asks the kitchen to make.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include "features/restaurant/domain/kot_print_status.h"
#include "features/restaurant/domain/kot_printer_job.h"
#include "features/restaurant/domain/kot_ticket_line.h"

namespace morvane {

struct KotTicket {
    QString id{};
    int kotNumber = 0;  // running number within the table session, from 1
    QDateTime createdAt = QDateTime::fromMSecsSinceEpoch(0);  // the epoch until sent, as stored
    QList<KotTicketLine> lines{};
    QList<KotPrinterJob> printerJobs{};  // one per printer the lines were routed to
    KotPrintStatus printStatus = KotPrintStatus::pending;
    std::optional<QString> printError{};  // the last print failure
    // A void ticket: its lines are quantities of earlier tickets the kitchen was told to stop.
    bool voidsSent = false;

    bool operator==(const KotTicket&) const = default;
};

}  // namespace morvane
