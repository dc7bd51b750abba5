// The cleaned fields of one bill sent on WhatsApp; the back office words the message itself.
#pragma once

#include <QString>

#include <optional>

namespace morvane {

struct WhatsAppBillMessage {
    QString phone;         // exactly ten digits
    QString customerName;  // "Customer" for a walk-in or a nameless bill
    QString shopName;      // "Shop" when the shop has no name
    QString invoiceNo;     // trimmed, each run of white space one blank
    QString amount;        // the total with exactly 2 decimals

    // None when the mobile, the bill number or the amount comes out empty.
    static std::optional<WhatsAppBillMessage> compose(const QString& customerName, const QString& billNo,
                                                      const QString& customerMobile, const QString& shopName,
                                                      double total);

    static QString customerFor(const QString& name);
    static QString shopFor(const QString& name);
    static QString invoiceFor(const QString& billNo);
    static QString amountFor(double total);  // empty for NaN and infinities

    friend bool operator==(const WhatsAppBillMessage&, const WhatsAppBillMessage&) = default;
};

}  // namespace morvane
