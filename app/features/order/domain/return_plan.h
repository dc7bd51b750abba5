// One return as it is decided before anything is written: the credit note to store, the stock to
// put back and the marks to make on the sale bill. The return journal keeps it until every part
// stands, so a return cut short finishes as the same return.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "features/order/domain/bill.h"

namespace morvane {

// One returned line of the sale bill.
struct ReturnTake {
    int index = -1;  // position in the sale bill's lines
    QString productId{};
    QString name{};
    QString barcode{};
    double price = 0;
    double quantity = 0;        // returned now
    double beforeReturned = 0;  // the line's returned quantity before this return
    QString batchNo{};
    std::int64_t expiryMs = 0;
    double mrp = 0;
    QString unit{};
    QString variantLabel{};

    // `qty` of the sale line at `index`.
    static ReturnTake of(int index, const BillLineItem& sold, double qty);
    // The credit note's line where the sale line is gone: what the take itself carries.
    BillLineItem line() const;

    friend bool operator==(const ReturnTake&, const ReturnTake&) = default;
};

// One stock movement back into stock, in the order they are posted.
struct ReturnMovement {
    QString productId{};
    double quantity = 0;
    QString note{};  // names the credit note, so a replay finds what was already posted
    QString batchNo{};
    std::int64_t expiryMs = 0;  // 0: none
    double mrp = 0;

    friend bool operator==(const ReturnMovement&, const ReturnMovement&) = default;
};

struct ReturnPlan {
    QString billId{};  // the sale bill
    QString billNo{};
    QString creditId{};
    QString creditNo{};
    double refund = 0;     // not rounded
    double lineNets = 0;   // the lines' gross values
    double discShare = 0;  // their shares of the bill discount
    double gstRefund = 0;
    bool gstInclusive = false;
    bool isInterstate = false;
    double gstPercent = 0;
    QString mode{};  // "cash", "upi", "card" or "credit"
    QString customerName{};
    QString customerMobile{};
    QList<ReturnTake> takes{};
    double dueCut = 0;  // taken off the sale bill's due
    double payout = 0;  // paid out in the refund mode's tender
    QString noteExtra{};
    std::int64_t createdAtMs = 0;
    std::vector<ReturnMovement> movements{};

    // The credit note; `sale` gives the lines their full form where its line still stands.
    Bill creditNote(const std::optional<Bill>& sale) const;
    // The sale bill with the returned quantities marked, the due cut and the credit note named in
    // its notes; none when its lines already carry this return.
    std::optional<Bill> markedSale(const Bill& sale) const;

    friend bool operator==(const ReturnPlan&, const ReturnPlan&) = default;
};

// The refund modes as the store keeps them: "upi", "card", "credit", and "cash" for any other.
QString refundModeOf(const QString& mode);

}  // namespace morvane
