/*
 * Breaks bills into signed sale lines and ranks the rows built from such lines. Because returns
 * are negative, adding up lines of one key nets them: 5 sold and 2 credited leave 3. Ranking and
 * totalling work on rows that are already merged.
 */
#include "features/order/domain/top_sellers.h"

#include <algorithm>

#include "features/order/domain/credit_note.h"

namespace morvane {

QList<SoldLine> soldLinesOf(const Bill& bill) {
    QList<SoldLine> lines;
    if (bill.isVoided) return lines;
    const double sign = isCreditNote(bill) ? -1.0 : 1.0;
    for (const BillLineItem& line : bill.items)
        lines.append({.key = line.productId.isEmpty() ? line.name : line.productId,
                      .productId = line.productId,
                      .name = line.name,
                      .quantity = sign * line.quantity,
                      .revenue = sign * line.unitNet() * line.quantity,
                      .imagePath = line.imagePath});
    return lines;
}

QList<TopSellerRow> rankTopSellers(QList<TopSellerRow> rows, int limit) {
    std::stable_sort(rows.begin(), rows.end(), [](const TopSellerRow& a, const TopSellerRow& b) {
        if (a.quantity != b.quantity) return a.quantity > b.quantity;
        return a.revenue > b.revenue;
    });
    // The total has to be taken from the full rows, since those cut here are gone from the result.
    if (limit >= 0 && rows.size() > limit) rows.resize(limit);
    return rows;
}

double totalQuantityOf(const QList<TopSellerRow>& rows) {
    double total = 0;
    for (const TopSellerRow& row : rows) total += row.quantity;
    return total;
}

}  // namespace morvane
