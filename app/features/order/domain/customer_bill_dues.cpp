/*
 * Adds up a customer's owed bills, where negative dues from credit notes lower the sum.
 */
#include "features/order/domain/customer_bill_dues.h"

namespace morvane {

double CustomerBillDues::billDue(const QString& exceptBillId) const {
    double sum = 0;
    for (const OwedBill& bill : owed)
        if (bill.billId != exceptBillId || exceptBillId.isEmpty()) sum += bill.due;
    return sum;
}

}  // namespace morvane
