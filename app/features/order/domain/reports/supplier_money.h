// Money that moved between the shop and its suppliers, each at its own time and mode: the part of
// a purchase paid as it was entered, each later payment, and what a supplier paid back for goods
// returned to them. A purchase bought on credit moves no money until it is paid.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <vector>

#include "features/inventory/domain/stock_movement.h"
#include "features/order/domain/reports/report_filters.h"
#include "features/purchase/domain/purchase_invoice.h"
#include "features/purchase/domain/supplier_payment.h"

namespace morvane::reports {

struct SupplierMoney {
    enum class Source { purchase, payment, refund };

    Source source = Source::purchase;
    QDateTime at;
    QString party;      // the supplier's name, "Supplier" when none is known
    QString mode;       // as stored: "cash", "upi", …
    double amount = 0;  // rupees above 0: paid out, or paid back to the shop for a refund
    QString ref;        // the invoice's number, the payment's note, or the return's reference

    bool isPaidOut() const { return source != Source::refund; }
    QString sourceLabel() const;  // "Purchase", "Supplier payment" or "Supplier refund"
};

// The money of the period, in no set order. Every invoice and payment is read,
// whatever its date, to tell the paid-at-entry part of invoices stored before it was kept
// (`paidAtEntryOf`); refunds come from the period's purchase returns.
std::vector<SupplierMoney> supplierMoney(const std::vector<PurchaseInvoice>& invoices,
                                         const std::vector<SupplierPayment>& payments,
                                         const QList<StockMovement>& movements, const ReportPeriod& period);

// What each invoice had paid as it was entered, in the order of `invoices`. An invoice stored
// before that part was kept tells only its paid amount, raised by every later payment: the
// supplier's payments that its newer invoices do not account for are taken off the paid amounts
// of its older ones, oldest invoice first as payments are applied, so that no rupee paid to a
// supplier is counted both at the invoice and at the payment.
std::vector<double> paidAtEntryOf(const std::vector<PurchaseInvoice>& invoices,
                                  const std::vector<SupplierPayment>& payments);

}  // namespace morvane::reports
