// One seating of guests at a table, from opening to billing, closing or cancelling.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

#include "features/order/domain/walk_in_customer.h"
#include "features/restaurant/domain/kot_ticket.h"
#include "features/restaurant/domain/table_order_line.h"
#include "features/restaurant/domain/table_session_status.h"

namespace morvane {

struct TableSession {
    QString id{};
    QString tableId{};
    QString tableLabel{};  // kept with the session for display and logs
    QDateTime openedAt = QDateTime::fromMSecsSinceEpoch(0);
    QDateTime updatedAt = QDateTime::fromMSecsSinceEpoch(0);  // decides between two counters' copies
    std::optional<QDateTime> closedAt{};                      // none while open
    int guestCount = 2;
    QString waiterName{};
    QString notes{};
    QList<TableOrderLine> lines{};
    QList<KotTicket> kots{};  // oldest first
    bool isHeld = false;
    QString discountType = QStringLiteral("none");  // none, flat or percent
    double discountValue = 0;
    double gstPercent = 0;
    bool isInterstate = false;
    QString customerName = kDineInGuest;
    QString customerMobile{};
    QString customerGstin{};
    TableSessionStatus status = TableSessionStatus::open;
    std::optional<QString> billId{};
    std::optional<QString> billNo{};
    QString tokenNo{};
    QStringList mergedTableIds{};  // further tables merged into this session

    bool operator==(const TableSession&) const = default;

    bool hasItems() const;       // some line has a quantity above 0
    bool hasPendingKot() const;  // some line has units not yet sent
    double pendingKotItemCount() const;  // the quantity not yet sent, over every line
    double subtotal() const;
    // From opening to closing, or to `now` while open.
    std::chrono::milliseconds elapsed(const QDateTime& now) const;
    // One above the highest ticket number the session holds, so a ticket split away or cancelled
    // never leaves a number to be given out twice.
    int nextKotNumber() const;
    // Ready lines on tickets that are not cancelled.
    int kitchenReadyLineCount() const;
    bool hasKitchenReady() const;
};

// Kitchen progress of one ticket.
int readyPrepCount(const KotTicket& ticket);
int servedPrepCount(const KotTicket& ticket);
int pendingPrepCount(const KotTicket& ticket);
bool allLinesReadyOrServed(const KotTicket& ticket);
bool hasReadyWaitingPickup(const KotTicket& ticket);
bool hasFailedPrinterJob(const KotTicket& ticket);

}  // namespace morvane
