// What screens, the table-order bridge, the kitchen tickets and the kitchen display ask of the
// restaurant floor; each event has one handler, and the floor changes only through them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

#include "features/restaurant/domain/kot_ticket.h"
#include "features/restaurant/domain/table_session.h"

namespace morvane {

struct LoadRestaurantFloor {
    bool operator==(const LoadRestaurantFloor&) const = default;
};
struct StartTableSession {
    QString tableId;
    int guestCount = 2;
    QString waiterName;
    bool operator==(const StartTableSession&) const = default;
};
// The whole session as its sender holds it; only the fields that sender owns are taken.
struct UpdateTableSession {
    TableSession session;
    bool operator==(const UpdateTableSession&) const = default;
};
struct MarkTableClean {
    QString tableId;
    bool operator==(const MarkTableClean&) const = default;
};
struct ReserveTable {
    QString tableId;
    bool operator==(const ReserveTable&) const = default;
};
struct CancelReservation {
    QString tableId;
    bool operator==(const CancelReservation&) const = default;
};
struct TransferTable {
    QString fromTableId;
    QString toTableId;
    bool operator==(const TransferTable&) const = default;
};
// `tableId` keeps its session; the session of `otherTableId` is folded into it.
struct MergeTables {
    QString tableId;
    QString otherTableId;
    bool operator==(const MergeTables&) const = default;
};
struct SplitTableSession {
    QString fromTableId;
    QString toTableId;
    QStringList productIds;  // every order line of these products moves, whatever its note
    int guestCount = 2;
    bool operator==(const SplitTableSession&) const = default;
};
struct ChangeWaiterGuests {
    QString sessionId;
    QString waiterName;
    int guestCount = 2;
    bool operator==(const ChangeWaiterGuests&) const = default;
};
struct CloseSessionAfterBill {
    QString sessionId;
    QString billId;
    QString billNo;
    double dueAmount = 0;  // above 0.009 the tables stay held for the bill
    bool operator==(const CloseSessionAfterBill&) const = default;
};
struct SetSessionTokenNo {
    QString sessionId;
    QString tokenNo;
    bool operator==(const SetSessionTokenNo&) const = default;
};
struct AddDiningTable {
    QString label;  // empty: "T" and the new sort order
    int capacity = 4;
    QString floorId;
    bool operator==(const AddDiningTable&) const = default;
};
// Kitchen tickets; their handlers live with the ticket sending and printing.
struct SendKotForSession {
    QString sessionId;
    // The token the send drew for a session that has none yet; kept only while it still has none.
    QString tokenNo{};
    bool operator==(const SendKotForSession&) const = default;
};
struct UpdateKotPrintStatus {
    QString sessionId;
    QString kotId;
    KotPrintStatus status = KotPrintStatus::pending;
    std::optional<QString> error;
    QString jobId;
    int attemptCount = 0;
    bool operator==(const UpdateKotPrintStatus&) const = default;
};
struct CancelKotTicket {
    QString sessionId;
    QString kotId;
    bool operator==(const CancelKotTicket&) const = default;
};
struct VoidSentLines {
    QString sessionId;
    QList<KotTicketLine> lines;
    bool operator==(const VoidSentLines&) const = default;
};
struct UpdateKotLinePrepStatus {
    QString sessionId;
    QString kotId;
    KotPrepStatus status = KotPrepStatus::pending;
    std::optional<QString> lineId;  // none: every line
    QString actor;
    bool operator==(const UpdateKotLinePrepStatus&) const = default;
};
struct HoldTableSession {
    QString sessionId;
    bool operator==(const HoldTableSession&) const = default;
};
struct ResumeHeldSession {
    QString sessionId;
    bool operator==(const ResumeHeldSession&) const = default;
};
// `reason` is "released" or "manager_cancel".
struct CancelOpenSession {
    QString sessionId;
    QString reason;
    bool operator==(const CancelOpenSession&) const = default;
};
struct ReopenBilledSession {
    QString sessionId;
    bool operator==(const ReopenBilledSession&) const = default;
};
// Seats the open QR orders at their tables, leaving alone the session open in the table order.
struct SyncQrTables {
    std::optional<QString> activeSessionId;
    bool operator==(const SyncQrTables&) const = default;
};

using RestaurantEvent =
    std::variant<LoadRestaurantFloor, StartTableSession, UpdateTableSession, MarkTableClean, ReserveTable,
                 CancelReservation, TransferTable, MergeTables, SplitTableSession, ChangeWaiterGuests,
                 CloseSessionAfterBill, SetSessionTokenNo, AddDiningTable, SendKotForSession, UpdateKotPrintStatus,
                 CancelKotTicket, VoidSentLines, UpdateKotLinePrepStatus, HoldTableSession, ResumeHeldSession,
                 CancelOpenSession, ReopenBilledSession, SyncQrTables>;

}  // namespace morvane
