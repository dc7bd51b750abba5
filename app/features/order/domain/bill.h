// A saved bill (or credit note), and the figures receipts and screens derive from it.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "features/order/domain/bill_line_item.h"
#include "features/order/domain/discount_type.h"
#include "features/order/domain/payment_method.h"
#include "features/order/domain/walk_in_customer.h"

namespace morvane {

// Money in rupees. A credit note is an ordinary bill with negative money whose notes begin
// "CREDIT_NOTE for ".
struct Bill {
    QString id{};
    QString billNo{};
    QDateTime createdAt{};  // whole milliseconds
    QList<BillLineItem> items{};
    double subtotal = 0;  // line amounts before the bill discount
    DiscountType discountType = DiscountType::none;
    double discountValue = 0;   // as entered: rupees for flat, percent for percent
    double discountAmount = 0;  // in rupees
    double gstPercent = 0;      // flat rate for items without one; an exchange sale's effective rate
    double gstAmount = 0;
    double cgstAmount = 0;
    double sgstAmount = 0;
    double igstAmount = 0;
    bool isInterstate = false;
    QString shopGstin{};
    QString customerGstin{};
    double total = 0;  // payable, after round-off
    PaymentMethod paymentMethod = PaymentMethod::cash;
    double cashAmount = 0;
    double cardAmount = 0;
    double upiAmount = 0;
    double dueAmount = 0;  // still owed; negative on a credit note credited to the customer
    double cashReceived = 0;  // the cash handed over when it was more than the cash tender; else 0
    bool isPaid = true;
    bool isVoided = false;
    QString customerName = kWalkInCustomer;
    QString customerMobile{};
    QString notes{};  // the system appends its own lines (void, credit note, exchange)
    QString tableId{};
    QString tableLabel{};
    QString waiterName{};
    int guestCount = 0;
    QString sessionId{};
    double roundOffAmount = 0;  // negative when rounded down
    bool gstInclusive = false;
    double serviceChargeAmount = 0;
    QString tokenNo{};
    // The number it was printed with before the shop's series renamed it; empty for most bills.
    QString provisionalNo{};

    // The method the tenders show: several that count give `split`, else due, UPI or card, else cash.
    static PaymentMethod deriveMethod(double cash, double card, double upi, double due);
    static QString discountLineLabelFor(DiscountType type, double value);

    // What the counter took for the bill: its cash, UPI and card tenders.
    double counterTaken() const;
    // What the bill gave on credit, fixed at the sale: its total less what the counter took. A later
    // collection, write-off or return lowers the stored due, never this.
    double creditGiven() const;

    // The change handed back from the cash received; 0 when none was received above the cash tender.
    double changeGiven() const;
    // "CASH ₹100.00 · DUE ₹27.00", or the method's name when no tender counts.
    QString settlementSummary() const;
    // The stored round-off, or, when none was stored, what the totals imply.
    double printedRoundOff() const;
    QString discountLineLabel() const;
    // MRP saving of the sold quantities, returns not deducted.
    double mrpLineSaving() const;
    double totalYouSaved() const;  // none on a credit note
    bool hasYouSaved() const;
    // In the language of the screens, which receipts follow too.
    QString youSavedBanner(const QString& rupee = QStringLiteral("Rs. ")) const;
    double totalQty() const;
    bool isDineIn() const;
    bool hasToken() const;

    bool operator==(const Bill&) const = default;
};

}  // namespace morvane
