// What the counter's sale is filled with to bill a guest's QR order, or a whole table visit of
// several orders: the cart lines with their products, the customer, the table, the order note
// printed on the bill and the reference by which the finished bill is recognised.
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "features/product/domain/product.h"
#include "features/restaurant/domain/qr_order.h"

namespace morvane {

struct QrBillLine {
    Product product{};  // the catalogue's, or a one-bill "custom-qr-…" item
    double quantity = 0;
    std::optional<double> price{};  // none: the product's own price

    bool operator==(const QrBillLine&) const = default;
};

struct QrBillPlan {
    QList<QrBillLine> lines{};  // at least one
    QString customerName{};
    QString customerMobile{};
    QString tableLabel{};  // as the order carries it, trimmed
    QString orderNote{};   // holds the reference
    // "QR 17", the visit's "V-3", or "QR#" and the lowest order id when the orders carry no number.
    QString reference{};

    bool operator==(const QrBillPlan&) const = default;
};

// None when no item has a quantity and a name. `products` is the whole catalogue, active or not.
std::optional<QrBillPlan> planQrOrderBill(const QrOrder& order, const QList<Product>& products);
// The visit's open orders on one bill, lowest id first; none when none of them has a billable item.
std::optional<QrBillPlan> planQrSessionBill(const QList<QrOrder>& orders, const QList<Product>& products);

// Whether a bill's notes carry the reference as a whole token: "QR 1" is not in "QR 17", nor
// "V-3" in "V-30". An empty reference is in no notes.
bool carriesQrReference(const QString& notes, const QString& reference);

}  // namespace morvane
