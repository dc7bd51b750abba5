// The part of a kitchen ticket that goes to one printer.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include "features/restaurant/domain/kot_print_status.h"
#include "features/restaurant/domain/kot_ticket_line.h"

namespace morvane {

struct KotPrinterJob {
    QString id{};
    QString printerId{};
    QString printerName{};  // for messages
    QString printerMac{};
    QList<KotTicketLine> lines{};  // the lines routed to this printer
    KotPrintStatus printStatus = KotPrintStatus::pending;
    int attemptCount = 0;
    std::optional<QDateTime> printedAt{};
    std::optional<QString> printError{};

    bool operator==(const KotPrinterJob&) const = default;
};

}  // namespace morvane
