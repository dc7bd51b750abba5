// The bill store as its callers see it: reading the bills of a stretch of time, finding bills by
// number or mobile, what customers owe and what items sold, saving and numbering bills, voids,
// returns and exchanges. Results or failures carrying a message for the user, never exceptions.
// Nothing here reads every bill: a stretch of time is read through the index by day, and the
// look-ups and summaries are kept beside the bills.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <expected>
#include <functional>
#include <optional>
#include <vector>

#include "core/error/failure.h"
#include "features/order/domain/bill.h"
#include "features/order/domain/customer_bill_dues.h"
#include "features/order/domain/exchange_item.h"
#include "features/order/domain/return_quote.h"
#include "features/order/domain/list_price_sales.h"
#include "features/order/domain/top_seller_row.h"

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

    // Only the bills of the period, newest first, without reading the others; bills of equal
    // times in no set order. This is the one way to read a stretch of time.
    virtual std::expected<QList<Bill>, Failure> getBills(const BillPeriod& period) = 0;
    // The time of the newest bill made before `before`, without reading a bill; none when there
    // is no earlier one.
    virtual std::expected<std::optional<QDateTime>, Failure> latestBillBefore(const QDateTime& before) = 0;
    virtual std::expected<Bill, Failure> getBillById(const QString& id) = 0;
    // The bills a search text names wherever they lie in time: those whose number is the text but
    // for letter case and separators (a scanned bill code too), and the newest of those whose
    // mobile, or whose customer's name, matches it. At most `limit`, newest first; reads only
    // the bills it returns.
    virtual std::expected<QList<Bill>, Failure> findBills(const QString& text, int limit) = 0;
    // What the bills of the mobile's match key come to: what the customer owes, bill by bill.
    virtual std::expected<CustomerBillDues, Failure> duesOf(const QString& mobile) = 0;
    // Every item sold over all the bills, unranked.
    virtual std::expected<QList<TopSellerRow>, Failure> soldItems() = 0;
    // What every product sold at its list price over all the bills.
    virtual std::expected<ListPriceSales, Failure> listPriceSales() = 0;
    // Calls `changed` with the id of every bill written, voided or deleted from now on, as the
    // write happens: the listener only notes it, and reads the bill afterwards. For as long as
    // the store's boxes stay open.
    virtual void watchBills(std::function<void(const QString& billId)> changed) = 0;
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
