// The all-time sales of each item over a list of bills: lines of one product merge across bills,
// lines without a product by name. Credit notes carry the returned lines as positive quantities,
// so they are taken off what was sold, not counted as more sales.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "features/home/domain/top_seller_row.h"
#include "features/order/domain/bill.h"

namespace morvane {

class TopSellerTally final {
public:
    // Voided bills add nothing.
    void addBill(const Bill& bill);

    // Best first: more quantity, then more revenue; rows equal in both keep the order in which
    // their items were first met. At most `limit` rows.
    QList<TopSellerRow> ranked(int limit) const;
    // Over every row, not only the ranked ones.
    double totalQuantity() const;
    int rowCount() const { return static_cast<int>(m_rows.size()); }

private:
    void addLine(const BillLineItem& line, double sign);

    QList<TopSellerRow> m_rows;  // in the order their keys were first met
    QHash<QString, qsizetype> m_index;  // product id, else name → position in m_rows
};

}  // namespace morvane
