// The figures and texts that the table-order screen's panes show for the sale in progress and the
// table's session: counts, totals, the KOT and summary wording, and the menu card badge.
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "features/billing/domain/cart_item.h"
#include "features/restaurant/domain/table_session.h"

namespace morvane {

class TableOrderLabels final {
public:
    TableOrderLabels() = delete;

    static double cartQuantity(const QList<CartItem>& lines);
    // Before any bill discount and tax.
    static double cartTotal(const QList<CartItem>& lines);
    // Units not yet sent to the kitchen; 0 without a session.
    static double newItemCount(const TableSession* session);
    // A ticket, or one of its printer jobs, that failed to print.
    static bool hasFailedKot(const TableSession* session);
    // The last ticket whose own print status is failed, the one a retry prints again.
    static std::optional<KotTicket> lastFailedKot(const TableSession* session);

    // The in-cart count on a menu card: whole, halves away from zero (0.4 kg shows none).
    static int badgeQuantity(double quantity);
    // The trimmed note of the product's last line that has one; empty when none has.
    static QString cardNote(const QList<CartItem>& lines, const QString& productId);

    // Bottom bar of narrow screens.
    static QString barSummary(double quantity, double newItems);  // "3 items · 2 new", "No items yet"
    static QString barTotal(double quantity, double total);        // "₹90.00 · tap to change"
    static QString barKotLabel(double newItems);                   // "KOT", "KOT (2)"

    // Side pane of desktop screens.
    static QString paneHeading(double quantity);                  // "3 items", also "1 items"
    static QString paneFooter(double quantity, double total, double newItems);  // "2 new · ₹90.00"
    static QString paneKotLabel(double newItems);                 // "KOT", "Send KOT (2)"
};

}  // namespace morvane
