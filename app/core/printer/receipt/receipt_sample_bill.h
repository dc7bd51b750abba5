// The sample shop and bill of the printer test page: one page that shows every part of the
// shop-counter receipt.
#pragma once

#include <QDateTime>
#include <QString>

#include "features/order/domain/bill.h"
#include "features/shop/domain/shop.h"

namespace morvane {

class ReceiptSampleBill final {
public:
    ReceiptSampleBill() = delete;

    // "Morvane Demo Store" for a blank name; no logo and no payment QR picture.
    static Shop shop(const QString& shopName);
    // Four lines with an MRP saving, a batch with expiry, a note and a serial number; 10 %
    // discount, 5 % GST outside the prices, rounded to the rupee, paid in four tenders. The
    // figures come from the sale arithmetic, as a real sale's would.
    static Bill bill(const QDateTime& createdAt);
};

}  // namespace morvane
