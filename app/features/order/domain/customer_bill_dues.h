// What one customer's bills come to, as the bill store keeps it for each mobile: the total billed
// and the bills still owing, each with its due. Read without reading the bills.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace morvane {

struct OwedBill {
    QString billId;
    double due = 0;  // rupees; negative on a credit note credited to the customer
    std::int64_t createdAtMs = 0;

    friend bool operator==(const OwedBill&, const OwedBill&) = default;
};

struct CustomerBillDues {
    double totalBilled = 0;  // over the bills not voided; credit notes count with their negative totals
    QList<OwedBill> owed{};  // the bills not voided whose due is not 0, oldest first

    // The sum of the owed bills' dues, the bill `exceptBillId` left out.
    double billDue(const QString& exceptBillId = {}) const;

    friend bool operator==(const CustomerBillDues&, const CustomerBillDues&) = default;
};

}  // namespace morvane
