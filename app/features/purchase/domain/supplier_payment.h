// A payment the shop made to a supplier, applied to their invoices.
#pragma once

#include <QDateTime>
#include <QString>

namespace morvane {

struct SupplierPayment {
    QString id{};  // key of the stored record; older records carry the recording time in ms
    QString supplierId{};
    QString invoiceId{};  // the first invoice it reduced; empty when none
    double amount = 0;    // rupees applied to the supplier's invoices
    QString paymentMode{};
    QString note{};
    QDateTime createdAt{};

    // A random version-4 UUID. Ids were once the recording time in milliseconds, which two
    // counters paying in the same millisecond share, so one payment overwrote the other.
    static QString newId();

    friend bool operator==(const SupplierPayment&, const SupplierPayment&) = default;
};

}  // namespace morvane
