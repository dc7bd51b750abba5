// The UPI payment link a customer's payment app opens from a QR code.
#pragma once

#include <QString>

namespace morvane {

class UpiPayHelper final {
public:
    UpiPayHelper() = delete;

    // "upi://pay?pa=…&pn=…&am=…&cu=INR", then "&tn=…" for a note that is not blank. The name is
    // "Shop" when blank and cut to 24 characters, the note to 20, before they are encoded as URI
    // components (so "@" travels as %40 and a blank as %20). The amount is not checked: it is
    // written with two decimals as given.
    static QString buildUri(const QString& payeeName, const QString& upiId, double amount,
                            const QString& note = {});
};

}  // namespace morvane
