/*
 * Computes the order screen's figures from cart lines and the table's session, and turns such
 * figures into translated text. The two steps are separate: a caller first gets quantity, total
 * and new item count, then passes these plain numbers to the bar or pane functions. Nothing is
 * kept between calls, so texts match each other only if they are given the same figures.
 */
#include "features/restaurant/presentation/order/table_order_labels.h"

#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/utils/money_text.h"
#include "core/utils/number_text.h"

namespace morvane {
namespace {

QString noItemsText() {
    return t(QStringLiteral("No items yet"));
}

QString countText(double count) {
    return Qty::format(count);
}

}  // namespace

double TableOrderLabels::cartQuantity(const QList<CartItem>& lines) {
    double sum = 0;
    // Adds up units, not lines: 2 teas and 0.5 kg of paneer give 2.5.
    for (const CartItem& line : lines) sum += line.quantity;
    return sum;
}

double TableOrderLabels::cartTotal(const QList<CartItem>& lines) {
    double sum = 0;
    for (const CartItem& line : lines) sum += line.total();
    return sum;
}

double TableOrderLabels::newItemCount(const TableSession* session) {
    return session ? session->pendingKotItemCount() : 0;
}

bool TableOrderLabels::hasFailedKot(const TableSession* session) {
    if (!session) return false;
    for (const KotTicket& ticket : session->kots) {
        // Wider than lastFailedKot: a ticket marked printed still counts here if one of its
        // printer jobs failed.
        if (ticket.printStatus == KotPrintStatus::failed || hasFailedPrinterJob(ticket)) return true;
    }
    return false;
}

std::optional<KotTicket> TableOrderLabels::lastFailedKot(const TableSession* session) {
    if (!session) return std::nullopt;
    // Searches from the end, so with k3 and k4 both failed it returns k4, as a copy.
    for (auto it = session->kots.crbegin(); it != session->kots.crend(); ++it) {
        if (it->printStatus == KotPrintStatus::failed) return *it;
    }
    return std::nullopt;
}

int TableOrderLabels::badgeQuantity(double quantity) {
    // Rounds before the cast, which alone would cut 2.5 down to 2 instead of giving 3.
    return static_cast<int>(roundHalfAwayFromZero(quantity, 0));
}

QString TableOrderLabels::cardNote(const QList<CartItem>& lines, const QString& productId) {
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (it->product.id != productId) continue;
        const QString note = it->note.trimmed();
        // A blank note does not end the search; an earlier line of the same product may still have
        // one.
        if (!note.isEmpty()) return note;
    }
    return {};
}

QString TableOrderLabels::barSummary(double quantity, double newItems) {
    if (quantity == 0) return noItemsText();
    // Only exactly 1 takes the singular, so 0.5 reads "0.5 items".
    QString text = t(quantity == 1 ? QStringLiteral("%1 item") : QStringLiteral("%1 items")).arg(countText(quantity));
    // Below one whole unit the "new" part is left out, while barKotLabel still shows the fraction,
    // as in "KOT (0.5)".
    if (newItems >= 1) text += QStringLiteral(" \u00b7 ") + t(QStringLiteral("%1 new")).arg(countText(newItems));
    return text;
}

QString TableOrderLabels::barTotal(double quantity, double total) {
    QString text = moneyText(total);
    if (quantity != 0) text += QStringLiteral(" \u00b7 ") + t(QStringLiteral("tap to change"));
    return text;
}

QString TableOrderLabels::barKotLabel(double newItems) {
    if (newItems == 0) return QStringLiteral("KOT");
    return QStringLiteral("KOT (") + countText(newItems) + QLatin1Char(')');
}

QString TableOrderLabels::paneHeading(double quantity) {
    return t(QStringLiteral("%1 items")).arg(countText(quantity));
}

QString TableOrderLabels::paneFooter(double quantity, double total, double newItems) {
    if (quantity == 0) return noItemsText();
    QString text;
    // Uses the same threshold of 1 as barSummary, so both layouts drop the "new" part together.
    if (newItems >= 1) text = t(QStringLiteral("%1 new")).arg(countText(newItems)) + QStringLiteral(" \u00b7 ");
    return text + moneyText(total);
}

QString TableOrderLabels::paneKotLabel(double newItems) {
    if (newItems == 0) return QStringLiteral("KOT");
    return t(QStringLiteral("Send KOT (%1)")).arg(countText(newItems));
}

}  // namespace morvane
