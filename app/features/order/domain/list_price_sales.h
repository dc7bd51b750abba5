// What each product sold at its list price: per line of a bill not voided, the quantity left after
// its returns and that quantity at the line's unit price, before any discount. The recipes' menu
// report weighs each dish's food cost against these takings.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "features/order/domain/bill.h"

namespace morvane {

struct ListPriceSale {
    double quantity = 0;
    double revenue = 0;

    friend bool operator==(const ListPriceSale&, const ListPriceSale&) = default;
};

// By product id.
using ListPriceSales = QHash<QString, ListPriceSale>;

struct ListPriceSaleLine {
    QString productId;
    ListPriceSale sale;

    friend bool operator==(const ListPriceSaleLine&, const ListPriceSaleLine&) = default;
};

// Nothing for a voided bill or a credit note; a line without a product id, or with nothing left
// after its returns, adds nothing.
QList<ListPriceSaleLine> listPriceSaleLinesOf(const Bill& bill);

}  // namespace morvane
