// Money collected from a customer against what they owe.
#pragma once

#include <QDateTime>
#include <QString>

namespace morvane {

struct CustomerPayment {
    QString id{};              // version-4 UUID; key of the stored record
    QString customerId{};      // as the collecting caller gave it; may be empty
    QString customerMobile{};  // the phone match key
    QString billId{};          // the one bill it went to; empty for several bills or the opening due
    double amount = 0;         // rupees applied
    QString paymentMode{};     // "cash", "upi" or "card", as the collecting screen chose
    QString note{};
    QDateTime createdAt{};  // local time

    friend bool operator==(const CustomerPayment&, const CustomerPayment&) = default;
};

}  // namespace morvane
