// The money of an exchange and the new sale bill it writes: the returned items' value first
// clears what is still due on the sale bill, and the rest pays for the new items.
#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

#include "features/order/domain/bill.h"
#include "features/order/domain/return_quote.h"

namespace morvane {

struct ExchangeFigures {
    double refund = 0;    // the returned lines' refund
    double newTotal = 0;  // the new items' total
    double dueCut = 0;    // taken off the sale bill's due
    double credit = 0;    // what is left of the refund for the new items
    double collect = 0;   // the customer pays this more
    double giveBack = 0;  // the customer gets this back

    static ExchangeFigures of(double refund, double newTotal, double saleDue);

    friend bool operator==(const ExchangeFigures&, const ExchangeFigures&) = default;
};

struct ExchangeSaleInputs {
    const Bill& sale;                     // the bill the items came back from
    std::vector<ReturnedLine> returned;   // as quoted
    PricedSale priced;                    // the new items
    ExchangeFigures figures;
    QString pay;                          // how the difference is paid: cash, card, upi, due or credit
    bool gstInclusive = false;            // the shop's pricing now
    QString id;
    QString billNo;
    QDateTime createdAt;
};

// The new sale bill, its notes naming the sale bill, what came back and what was settled.
Bill exchangeSaleBill(const ExchangeSaleInputs& inputs);

}  // namespace morvane
