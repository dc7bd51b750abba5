// The saved bill a sale becomes: its lines, amounts, tenders and table details, and the stock
// lines its save deducts. Pure: the switches and the table's details come in as values.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <map>

#include "core/business/business_type.h"
#include "features/billing/domain/bill_totals.h"
#include "features/billing/domain/cart_item.h"
#include "features/billing/domain/sale_guards.h"
#include "features/inventory/domain/consumed_lot_snap.h"
#include "features/inventory/domain/sale_stock_line.h"
#include "features/order/domain/bill.h"

namespace morvane {

// How the shop taxes a line: GST on bills at all, and clothing's price-dependent rate.
struct SaleTaxRules {
    bool gstOnBills = false;
    BusinessType businessType = BusinessType::grocery;
};

// The open table's details a dine-in bill carries; all empty for a takeaway sale.
struct SaleTableDetails {
    QString tableId{};
    QString tableLabel{};
    QString waiterName{};
    int guestCount = 0;
    QString sessionId{};
    QString tokenNo{};
};

// Everything of the bill that is not its lines.
struct SaleBillHeader {
    QString id;
    QString billNo;
    QDateTime createdAt;
    QString customerName;
    QString customerMobile;
    QString customerGstin;
    bool isInterstate = false;
    DiscountType discountType = DiscountType::none;
    double discountValue = 0;
    TenderSplit tenders{};
    double cashReceived = 0;  // the cash handed over; above tenders.cash when change was given
    QString shopGstin{};  // empty when GST is off for bills
    QString notes{};
    SaleTableDetails table{};
    bool gstInclusive = false;
};

// The rate the bill taxes the line at: the item's own, else the sale's flat rate, so that the
// saved line says what it was charged and an edit charges it the same. Clothing under GST: a
// line at 0, 5 or 18 % goes to 18 % above 2500 a unit, else 5 %.
double lineGstRate(const CartItem& line, const SaleTaxRules& rules, double flatGstPercent);
// The line's own discount, plus the value of a scheme's free units, as one percent.
double billLineDiscountPercent(const CartItem& line);
// One bill line per cart line; `consumed` fills in batch, expiry and MRP of lines sold from lots.
QList<BillLineItem> billItemsFromCart(const QList<CartItem>& cart, const SaleTaxRules& rules, double flatGstPercent,
                                      const std::map<QString, ConsumedLotSnap>& consumed = {});
Bill saleBill(const SaleBillHeader& header, const QList<BillLineItem>& items, const BillTotals& totals);

// What the sale takes from stock, one line per cart line (free units of a scheme included).
QList<SaleStockLine> saleStockLines(const QList<CartItem>& cart);

// The note trimmed and "Ref: " with the reference trimmed, each only when given, a line apart.
QString savedBillNotes(const QString& note, const QString& reference);

// Saving over a bill with returned lines would lose its returns: the edit is refused with this.
std::optional<QString> editRefusal(const Bill& bill);

// The flat rate an edit of `bill` starts from. Its lines carry the rate each was charged, so
// none is needed, and the bill's rate (an average over its lines) would tax the exempt ones. A
// bill saved before lines carried it, every line at 0 and yet taxed, was taxed at its flat rate
// throughout: that rate is its average.
double editFlatGstPercent(const Bill& bill);

}  // namespace morvane
