// The bill store as its callers see it: listing, saving and numbering bills, voids, returns and
// exchanges. Results or failures carrying a message for the user, never exceptions.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <expected>
#include <optional>
#include <vector>

#include "core/error/failure.h"
#include "features/order/domain/bill.h"
#include "features/order/domain/exchange_item.h"
#include "features/order/domain/return_quote.h"

namespace morvane {

// The bills of one stretch of time, both ends included.
struct BillPeriod {
    QDateTime from;
    QDateTime to;
};

struct ReturnOptions {
    QString noteExtra{};                  // a further line of the credit note's notes
    std::optional<double> tenderOverride{};  // caps the money paid out (an exchange's give-back)
    // Names one return across retries: a second call with the id of a return that was written,
    // or finished after a crash, writes nothing more. Empty: every call is a new return.
    QString returnId{};
};

class OrderRepository {
public:
    virtual ~OrderRepository() = default;

    // Newest first; bills of equal times in no set order.
    virtual std::expected<QList<Bill>, Failure> getBills() = 0;
    // Only the bills of the period, newest first, without reading the others.
    virtual std::expected<QList<Bill>, Failure> getBills(const BillPeriod& period) = 0;
    virtual std::expected<Bill, Failure> getBillById(const QString& id) = 0;
    // A new or changed bill, stamped for sync. A failure means the bill is not stored.
    virtual std::expected<Bill, Failure> saveBill(const Bill& bill) = 0;

    // The number for the next sale; then `commitBillNo` once it is used, or `releaseBillNo`.
    virtual QCoro::Task<std::expected<QString, Failure>> nextBillNo() = 0;
    virtual void commitBillNo(const QString& billNo) = 0;
    virtual QCoro::Task<> releaseBillNo(QString billNo) = 0;

    // Puts back the stock the bill still holds and marks it voided.
    virtual std::expected<void, Failure> voidBill(const QString& id) = 0;
    // A credit note for the requested quantities; the value is the sale bill as updated.
    // `mode`: "cash", "upi", "card" or "credit".
    virtual std::expected<Bill, Failure> returnItems(const QString& billId, const ReturnRequest& requested,
                                                     const QString& mode, const ReturnOptions& options = {}) = 0;
    // A return and a new sale in one step; the value is the new sale bill. `pay` settles the
    // difference: "cash", "card", "upi" or "due" ("credit" counts as "due").
    virtual QCoro::Task<std::expected<Bill, Failure>> exchangeItems(QString billId, QString pay,
                                                                    ReturnRequest requested, QString mode,
                                                                    std::vector<ExchangeItem> items,
                                                                    QString returnId = {}) = 0;
};

}  // namespace morvane
