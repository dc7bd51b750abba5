// One kitchen ticket (or its void slip) to print on one printer, with everything its slip shows.
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "features/restaurant/domain/kot_ticket.h"

namespace morvane {

struct KitchenTicketRequest {
    int guestCount = 0;
    KotTicket ticket{};
    QString tableLabel{};
    std::optional<QString> tokenNo{};
    QString waiterName{};
    std::optional<QString> dedupeKey{};                   // used by the relay only
    std::optional<QList<KotTicketLine>> linesOverride{};  // printed in place of the ticket's lines
    QString orderType{};                                  // "DINE-IN", "TAKEAWAY" or empty
    std::optional<QString> printerId{};                   // the saved printer; none for the default
    QString shopName{};
    QString stationName{};
    bool voidSlip = false;
    QString movedFrom{};  // a move slip: the table the order left
    QString ticketNo{};   // printed in place of the KOT number
};

}  // namespace morvane
