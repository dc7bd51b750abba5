/*
 * Works out what a table's session becomes when the cart is written into it, and sends nothing
 * itself. Cart lines are first paired with stored order lines; each pair is then compared by the
 * quantity already sent to the kitchen, which gives the new lines and the quantities to take back.
 * The inputs stay untouched, so the caller can compare the result with the stored session.
 */
#include "features/restaurant/presentation/bloc/table_order_bridge_save.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include "core/billing/qty.h"
#include "features/order/domain/discount_type.h"

namespace morvane {

namespace {

// The order line each cart line continues, by index; -1 for a new line.
QList<qsizetype> continuedLines(const QList<TableOrderLine>& lines, const QSet<QString>& skipped,
                                const QList<CartItem>& cart) {
    QHash<QString, QList<qsizetype>> byProduct;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (!skipped.contains(lines[i].lineId)) byProduct[lines[i].productId].append(i);
    QList<qsizetype> match(cart.size(), -1);
    QList<bool> taken(lines.size(), false);
    // Claims the first free order line of the product in stored order; when there is none the
    // match stays -1.
    const auto take = [&](qsizetype cartIndex, bool sameNote) {
        const CartItem& item = cart[cartIndex];
        for (qsizetype i : byProduct.value(item.product.id)) {
            if (taken[i] || (sameNote && lines[i].note != item.note)) continue;
            taken[i] = true;
            match[cartIndex] = i;
            return;
        }
    };
    // Every exact match first: a line whose note is unchanged must not lose its order line to a
    // line of the same product whose note was changed.
    for (qsizetype c = 0; c < cart.size(); ++c) take(c, true);
    // With one order line of tea noted "hot" and a cart of tea "cold", then tea "hot", the first
    // pass gave the line to "hot", so "cold" finds none free here and becomes new.
    for (qsizetype c = 0; c < cart.size(); ++c)
        if (match[c] < 0) take(c, false);
    return match;
}

// Rounded because a difference of doubles carries noise: 0.3 - 0.1 is not exactly 0.2.
KotTicketLine voidOf(const TableOrderLine& line, double quantity) {
    return {.lineId = line.lineId,
            .productId = line.productId,
            .name = line.name,
            .quantity = Qty::roundThousandths(quantity),
            .note = line.note,
            .category = line.category};
}

TableOrderLine orderLineOf(const CartItem& item, double quantity, double sent, const QString& lineId) {
    const Product& product = item.product;
    return {.lineId = lineId,
            .productId = product.id,
            .name = product.name,
            .barcode = product.barcode,
            .price = item.priceOverride.value_or(product.price),
            .quantity = quantity,
            .kotSentQty = sent,
            .note = item.note,
            .imagePath = product.imagePath,
            .hsnCode = product.hsnCode,
            .gstRate = product.gstRate,
            .category = product.category,
            .discountPercent = item.discountPercent};
}

}  // namespace

TableOrderSave tableOrderSave(const TableSession& stored, const BillingState& sale, const TableOrderSitting& sitting,
                              const QList<QString>& keptAside, const std::function<QString()>& newLineId) {
    const QSet<QString> aside(keptAside.begin(), keptAside.end());
    // Lines kept aside take no part in the matching: a cart line of the same product added later
    // starts a new line, and the kept one is appended unchanged below.
    const QList<qsizetype> match = continuedLines(stored.lines, aside, sale.cartItems);
    // Starting from a copy keeps the status, the token and whatever else is not set below.
    TableOrderSave save{.session = stored};
    QList<TableOrderLine> lines;
    lines.reserve(sale.cartItems.size() + aside.size());
    QList<bool> continued(stored.lines.size(), false);
    for (qsizetype c = 0; c < sale.cartItems.size(); ++c) {
        const CartItem& item = sale.cartItems[c];
        const double quantity = Qty::round(item.product.unit, item.quantity);
        if (match[c] < 0) {
            lines.append(orderLineOf(item, quantity, 0, newLineId()));
            continue;
        }
        const TableOrderLine& was = stored.lines[match[c]];
        continued[match[c]] = true;
        // Sent 3 and now 2 takes back 1; raised to 5 takes back nothing and leaves 2 unsent. The
        // margin keeps rounding noise from voiding.
        if (quantity + 0.0005 < was.kotSentQty) save.voidLines.append(voidOf(was, was.kotSentQty - quantity));
        // The sent quantity drops along with the void, or the next save would take the same amount
        // back again. The inner max keeps the upper bound from falling below 0, which std::clamp
        // does not allow.
        lines.append(orderLineOf(item, quantity, std::clamp(was.kotSentQty, 0.0, std::max(0.0, quantity)), was.lineId));
    }
    // Order lines left unpaired: one the kitchen never got is dropped without a void.
    for (qsizetype i = 0; i < stored.lines.size(); ++i) {
        const TableOrderLine& was = stored.lines[i];
        if (aside.contains(was.lineId))
            lines.append(was);
        else if (!continued[i] && was.kotSentQty > 0)
            // Taken off the cart altogether: the kitchen hears of it as of a lowered quantity.
            save.voidLines.append(voidOf(was, was.kotSentQty));
    }

    TableSession& session = save.session;
    session.lines = std::move(lines);
    session.discountType = discountTypeName(sale.discountType);
    session.discountValue = sale.discountValue;
    session.gstPercent = sale.gstPercent;
    session.isInterstate = sale.isInterstate;
    session.customerName = sale.customerName;
    session.customerMobile = sale.customerMobile;
    session.customerGstin = sale.customerGstin;
    if (!sitting.waiterName.isEmpty()) session.waiterName = sitting.waiterName;
    if (sitting.guestCount >= 1) session.guestCount = sitting.guestCount;
    return save;
}

QList<QString> linesMissingFromCart(const TableSession& session, const QList<CartItem>& cart) {
    QSet<QString> inCart;
    for (const CartItem& item : cart) inCart.insert(item.product.id);
    // Holds line ids, not product ids, as `keptAside` is matched by line.
    QList<QString> ids;
    for (const TableOrderLine& line : session.lines)
        if (!inCart.contains(line.productId)) ids.append(line.lineId);
    return ids;
}

}  // namespace morvane
