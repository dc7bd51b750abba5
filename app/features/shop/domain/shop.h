// The shop record: what every bill prints about the shop.
#pragma once

#include <QString>

namespace morvane {

// One per install. No field is ever missing: an absent value is the empty text.
struct Shop {
    QString name{};  // the bill header
    QString addressLine1{};
    QString addressLine2{};
    QString phoneNumber{};
    QString upiId{};                                // printed as text
    QString footerText{};                           // receipt footer
    QString gstNumber{};                            // GSTIN, upper case
    QString logoPath{};                             // empty for no logo
    QString payQrPath{};                            // empty for no payment QR picture
    QString invoicePrefix = QStringLiteral("INV");  // prefix of bill numbers
    QString stateCode{};  // two-digit GST state code; empty to take it from the GSTIN

    bool hasUpiId() const;
    bool hasCustomPayQr() const;
    // The state code, else the first two characters of the GSTIN, else empty.
    QString effectiveStateCode() const;

    friend bool operator==(const Shop&, const Shop&) = default;
};

}  // namespace morvane
