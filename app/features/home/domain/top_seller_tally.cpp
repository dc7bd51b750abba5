/*
 * Merges bill lines into one row per item, with m_index giving each key's place in m_rows. Rows
 * are only appended, never moved or removed, so those places stay right; ranked() sorts a copy.
 */
#include "features/home/domain/top_seller_tally.h"

#include <algorithm>

#include "features/order/domain/credit_note.h"

namespace morvane {

void TopSellerTally::addBill(const Bill& bill) {
    if (bill.isVoided) return;
    const double sign = isCreditNote(bill) ? -1.0 : 1.0;
    for (const BillLineItem& line : bill.items) addLine(line, sign);
}

void TopSellerTally::addLine(const BillLineItem& line, double sign) {
    const QString& key = line.productId.isEmpty() ? line.name : line.productId;
    auto found = m_index.constFind(key);
    if (found == m_index.constEnd()) {
        // The size is read before the row is added, so it is the new row's position.
        found = m_index.insert(key, m_rows.size());
        m_rows.emplaceBack();
    }
    TopSellerRow& row = m_rows[*found];
    if (!line.productId.isEmpty()) row.productId = line.productId;
    row.name = line.name;
    // 5 sold and 2 returned leave 3; a return without its sale leaves a negative quantity.
    row.quantity += sign * line.quantity;
    row.revenue += sign * line.unitNet() * line.quantity;
    // The latest image that is not blank wins; a line without one keeps the earlier image.
    if (line.imagePath && !line.imagePath->trimmed().isEmpty()) row.imagePath = line.imagePath;
}

QList<TopSellerRow> TopSellerTally::ranked(int limit) const {
    QList<TopSellerRow> rows = m_rows;
    std::stable_sort(rows.begin(), rows.end(), [](const TopSellerRow& a, const TopSellerRow& b) {
        if (a.quantity != b.quantity) return a.quantity > b.quantity;
        return a.revenue > b.revenue;
    });
    // A negative limit returns all rows.
    if (limit >= 0 && rows.size() > limit) rows.resize(limit);
    return rows;
}

double TopSellerTally::totalQuantity() const {
    double total = 0;
    for (const TopSellerRow& row : m_rows) total += row.quantity;
    return total;
}

}  // namespace morvane
