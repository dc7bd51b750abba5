// The buying side's invoices and supplier payments as screens and reports see them: results or
// failures, never exceptions.
#pragma once

#include <QString>

#include <expected>
#include <vector>

#include "core/error/failure.h"
#include "features/purchase/domain/purchase_invoice.h"
#include "features/purchase/domain/supplier_payment.h"

namespace morvane {

class PurchaseRepository {
public:
    virtual ~PurchaseRepository() = default;

    // Stores the invoice and posts each of its lines as stock in, as one unit: a failure leaves it
    // for a retry with the same id (or the next start) to finish, never to post a line twice.
    // The invoice's paid amount is kept as its paid-at-entry part unless it names one.
    virtual std::expected<PurchaseInvoice, Failure> create(const PurchaseInvoice& invoice) = 0;
    // Newest invoice date first; equal dates in no set order.
    virtual std::expected<std::vector<PurchaseInvoice>, Failure> getAll() = 0;
    // The supplier's payments, newest first.
    virtual std::expected<std::vector<SupplierPayment>, Failure> getPayments(const QString& supplierId) = 0;
    // Every supplier's payments, newest first: the money the reports count as paid out.
    virtual std::expected<std::vector<SupplierPayment>, Failure> getAllPayments() = 0;
    // Pays the supplier's open invoices down, oldest first, and records the payment, as one unit.
    virtual std::expected<SupplierPayment, Failure> collectAgainstDues(const QString& supplierId, double amount,
                                                                       const QString& paymentMode,
                                                                       const QString& note) = 0;
};

}  // namespace morvane
