// The sales of each item: what every bill adds to them, line by line, and their ranking. Lines of
// one product merge across bills, lines without a product by name. Credit notes carry the returned
// lines as positive quantities, so they are taken off what was sold, not counted as more sales.
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "features/order/domain/bill.h"
#include "features/order/domain/top_seller_row.h"

namespace morvane {

// One line's share in its item's sales.
struct SoldLine {
    QString key;  // the product id, else the line's name: lines of one key merge
    QString productId;
    QString name;
    double quantity = 0;  // negative on a credit note
    double revenue = 0;   // net of the line discount; negative on a credit note
    std::optional<QString> imagePath{};  // none or blank when the line has no picture

    friend bool operator==(const SoldLine&, const SoldLine&) = default;
};

// Nothing for a voided bill.
QList<SoldLine> soldLinesOf(const Bill& bill);

// Best first: more quantity, then more revenue; rows equal in both keep their order. At most
// `limit` rows (all of them for a negative limit).
QList<TopSellerRow> rankTopSellers(QList<TopSellerRow> rows, int limit);

// Over every row, not only the ranked ones.
double totalQuantityOf(const QList<TopSellerRow>& rows);

}  // namespace morvane
