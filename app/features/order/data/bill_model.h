// The stored form of a bill in the box "bills".
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

#include "features/order/data/bill_line_item_model.h"
#include "features/order/domain/bill.h"
#include "features/order/domain/walk_in_customer.h"
#include "stowbox/object/stowbox_object.h"

namespace morvane {

struct BillModel final : stowbox::StowboxObject {
    QString id;
    QString billNo;
    std::int64_t createdAtMs = 0;
    QList<BillLineItemModel> items;
    double subtotal = 0;
    QString discountType = QStringLiteral("none");  // as stored, known or not
    double discountValue = 0;
    double discountAmount = 0;
    double gstPercent = 0;
    double gstAmount = 0;
    double total = 0;
    QString paymentMethod = QStringLiteral("cash");  // as stored, known or not
    bool isPaid = true;
    bool isVoided = false;
    QString customerName = kWalkInCustomer;
    QString customerMobile;
    QString notes;
    // Bills saved before tenders were kept have none of the four; such a record is written back
    // without them, so that reading it keeps filling the tender from the method and total.
    std::optional<double> cashAmount;
    std::optional<double> cardAmount;
    std::optional<double> upiAmount;
    std::optional<double> dueAmount;
    double cgstAmount = 0;
    double sgstAmount = 0;
    double igstAmount = 0;
    bool isInterstate = false;
    QString shopGstin;
    QString customerGstin;
    QString tableId;
    QString tableLabel;
    QString waiterName;
    int guestCount = 0;
    QString sessionId;
    double roundOffAmount = 0;
    bool gstInclusive = false;
    QString tokenNo;
    QString provisionalNo;
    double serviceChargeAmount = 0;
    double cashReceived = 0;

    static BillModel fromEntity(const Bill& bill);
    // Fills what records of older versions lack: the GST split and the tenders.
    Bill toEntity() const;

    bool operator==(const BillModel&) const = default;
};

}  // namespace morvane
