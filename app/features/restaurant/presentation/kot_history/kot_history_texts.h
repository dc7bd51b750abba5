// What the KOT history says of a table's tickets and their tally: the shown print status (a
// failed printer job outweighs the ticket's own status), the ticket's summary line, the tally's
// heading and each line's difference.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

#include "features/restaurant/domain/kot_tally.h"
#include "features/restaurant/domain/kot_ticket.h"
#include "features/restaurant/domain/table_session.h"

namespace morvane {

// The fixed colours of the history: agreeing and printed green, differing and failed red.
struct KotHistoryColors {
    static inline const QColor green{0x16, 0xA3, 0x4A};
    static inline const QColor red{0xDC, 0x26, 0x26};
    static inline const QColor slate{0x64, 0x74, 0x8B};   // cancelled
    static inline const QColor grey{0x6B, 0x72, 0x80};    // small print, served lines
    static inline const QColor agreeing{0x33, 0x41, 0x55};  // a tally row whose quantities agree
    static inline const QColor ink{0x11, 0x18, 0x27};
};

// Failed when any printer job failed, else the ticket's own status.
KotPrintStatus kotShownStatus(const KotTicket& kot);
QColor kotPrintStatusColor(KotPrintStatus status);
// The texts of this file are in the language of the screens; the examples are English.
QString kotPrepStatusWord(KotPrepStatus status);  // "Pending", "Preparing", "Ready", "Served"
QColor kotPrepStatusColor(KotPrepStatus status);
// "pending", "printed", "failed" or "cancelled".
QString shownKotPrintStatus(KotPrintStatus status);

// "KOT #0007".
QString kotHistoryTitle(const KotTicket& kot);
// "07/03 08:05 PM · 3 items · printed · Ready 1 · Pending 2", the time in local time.
QString kotHistorySubtitle(const KotTicket& kot);
// The waiter, " · " and "3 tickets"; only the count without a waiter.
QString kotHistoryWaiterLine(const TableSession& session);
// "KOT matches order" or "2 mismatches".
QString kotTallyHeading(const KotTallyResult& tally);
// "12 KOT · 11 Order".
QString kotTallyTotals(const KotTallyResult& tally);
// The ordered quantity against the sent one: "OK", "+2" or "-1".
QString kotTallyDifference(const KotTallyLine& line);
// Whether the ticket still offers its reprint and its cancel.
bool kotOffersActions(const TableSession& session, const KotTicket& kot);

}  // namespace morvane
