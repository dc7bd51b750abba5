/*
 * Turns guests' QR orders into a plan for the counter's sale, from one order or from the open
 * orders of a visit. Both entry points index the catalogue by id, turn the billable items into
 * lines through billLines and give no plan when no line results. They then choose a reference and
 * write it into the order note, where carriesQrReference can find it again as a whole token. A
 * change to how references or notes are written must therefore keep to that token rule.
 */
#include "features/restaurant/domain/qr_bill_plan.h"

#include <QHash>

#include <algorithm>

#include "features/restaurant/domain/table_caption.h"

namespace morvane {

namespace {

// Blanks are no token characters, so a reference beside this separator still counts as a whole
// token.
const QString kJoin = QStringLiteral(" · ");

// The order id and n together keep these ids apart when several orders share a bill: the first
// such item of order 41 is "custom-qr-41-0".
Product customItem(const QrOrder& order, int n, const QrOrderLine& item) {
    return {.id = QStringLiteral("custom-qr-%1-%2").arg(order.id).arg(n),
            .name = item.name.trimmed(),
            .price = item.price,
            .stock = 9999,
            .category = QStringLiteral("Menu")};
}

QList<QrBillLine> billLines(const QrOrder& order, const QHash<QString, Product>& catalogue) {
    QList<QrBillLine> lines;
    int custom = 0;
    for (const QrOrderLine& item : order.items) {
        // An item with no positive count or no name is dropped even when its id is in the
        // catalogue.
        if (item.qty <= 0 || item.name.trimmed().isEmpty()) continue;
        const auto found = item.id.isEmpty() ? catalogue.cend() : catalogue.constFind(item.id);
        // custom++ runs only when the catalogue has no match, so dropped and matched items leave
        // no gaps in the numbering. A price of 0.009 or less counts as not given, which leaves the
        // product's own price in force.
        lines.append({.product = found != catalogue.cend() ? *found : customItem(order, custom++, item),
                      .quantity = double(item.qty),
                      .price = item.price > 0.009 ? std::optional(item.price) : std::nullopt});
    }
    return lines;
}

QHash<QString, Product> indexed(const QList<Product>& products) {
    QHash<QString, Product> catalogue;
    for (const Product& product : products) catalogue.insert(product.id, product);  // the later one wins
    return catalogue;
}

QString numberedReference(const QString& orderNo) {
    return QStringLiteral("QR ") + orderNo;
}

// For orders the server gave no number: the order id stands in, so the bill is still found.
QString idReference(std::int64_t orderId) {
    return QStringLiteral("QR#%1").arg(orderId);
}

QString joined(const QStringList& parts) {
    QStringList present;
    for (const QString& part : parts)
        if (!part.isEmpty()) present.append(part);
    return present.join(kJoin);
}

bool isTokenChar(QChar c) {
    return c.isLetterOrNumber() || c == u'-' || c == u'#' || c == u'/' || c == u'_';
}

}  // namespace

std::optional<QrBillPlan> planQrOrderBill(const QrOrder& order, const QList<Product>& products) {
    QList<QrBillLine> lines = billLines(order, indexed(products));
    if (lines.isEmpty()) return std::nullopt;
    const QString number = order.orderNo.trimmed();
    const QString table = order.tableLabel.trimmed();
    const QString reference = number.isEmpty() ? idReference(order.id) : numberedReference(number);
    return QrBillPlan{.lines = std::move(lines),
                      .customerName = order.customerName.trimmed(),
                      .customerMobile = order.customerMobile.trimmed(),
                      .tableLabel = table,
                      .orderNote = joined({reference, table.isEmpty() ? QString() : tableCaption(table), order.note.trimmed()}),
                      .reference = reference};
}

std::optional<QrBillPlan> planQrSessionBill(const QList<QrOrder>& orders, const QList<Product>& products) {
    QList<QrOrder> open;
    for (const QrOrder& order : orders)
        if (order.isOpen()) open.append(order);
    // Line order, listed numbers and the head order follow the ids, not the order of the input: 18
    // before 17 still gives "QR 17 18".
    std::stable_sort(open.begin(), open.end(), [](const QrOrder& a, const QrOrder& b) { return a.id < b.id; });

    const QHash<QString, Product> catalogue = indexed(products);
    QList<QrBillLine> lines;
    QStringList numbers;
    QStringList notes;
    std::optional<std::int64_t> firstBilled;
    for (const QrOrder& order : open) {
        const QList<QrBillLine> own = billLines(order, catalogue);
        // An order that adds no line adds no number or note either, and cannot supply the fallback
        // id.
        if (own.isEmpty()) continue;
        lines += own;
        if (!firstBilled) firstBilled = order.id;
        if (const QString number = order.orderNo.trimmed(); !number.isEmpty()) numbers.append(number);
        if (const QString note = order.note.trimmed(); !note.isEmpty()) notes.append(note);
    }
    if (lines.isEmpty()) return std::nullopt;

    // Lines exist here, so open is not empty. The head is the lowest open id, even when that order
    // itself had nothing to bill.
    const QrOrder& head = open.first();
    const QString visit = head.sessionNo.trimmed();
    const QString table = head.tableLabel.trimmed();
    const QString name = head.sessionCustomerName.trimmed();
    const QString mobile = head.sessionCustomerMobile.trimmed();
    // The visit's number comes first, then the first billed order's number, then the lowest billed
    // id.
    const QString reference = !visit.isEmpty()     ? visit
                              : !numbers.isEmpty() ? numberedReference(numbers.first())
                                                   : idReference(*firstBilled);
    // Without order numbers this part holds the id reference, or stays empty when the visit number
    // already serves as the reference.
    const QString orderPart = numbers.isEmpty() ? (visit.isEmpty() ? reference : QString())
                                                : numberedReference(numbers.join(u' '));
    // Name and mobile fall back separately, so a visit's name can stand beside the order's mobile.
    return QrBillPlan{.lines = std::move(lines),
                      .customerName = name.isEmpty() ? head.customerName.trimmed() : name,
                      .customerMobile = mobile.isEmpty() ? head.customerMobile.trimmed() : mobile,
                      .tableLabel = table,
                      .orderNote = joined({visit, orderPart, table.isEmpty() ? QString() : tableCaption(table),
                                           notes.join(kJoin)}),
                      .reference = reference};
}

bool carriesQrReference(const QString& notes, const QString& reference) {
    // An empty text matches at position 0, so without this return empty notes would carry an empty
    // reference.
    if (reference.isEmpty()) return false;
    // The search goes on after a refused hit: for "QR 1" in "QR 17 QR 1", the hit at 0 is followed
    // by "7", and the one at 6 ends the notes and counts.
    for (qsizetype at = notes.indexOf(reference); at >= 0; at = notes.indexOf(reference, at + 1)) {
        const qsizetype end = at + reference.size();
        if ((at == 0 || !isTokenChar(notes[at - 1])) && (end == notes.size() || !isTokenChar(notes[end]))) return true;
    }
    return false;
}

}  // namespace morvane
