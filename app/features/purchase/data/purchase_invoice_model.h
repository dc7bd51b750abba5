// The stored form of a purchase invoice in the box "purchase_invoices", its lines as JSON text.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "features/purchase/domain/purchase_invoice.h"
#include "stowbox/object/stowbox_object.h"

namespace morvane {

class PurchaseInvoiceModel final : public stowbox::StowboxObject {
public:
    QString id;
    QString invoiceNo;
    QString supplierId;
    QString supplierName;
    std::int64_t dateMs = 0;  // ms since the epoch, rounded down
    QString linesJson;        // compact JSON list of line maps
    double subtotal = 0;
    double paidAmount = 0;
    double dueAmount = 0;
    std::optional<double> paidAtEntry;  // none on records stored before it was kept
    QString paymentMode;
    QString notes;
    std::int64_t createdAtMs = 0;
    // Set when the invoice's GST was recorded ("" for an unregistered supplier); none on records
    // stored before purchases carried their GST. The two flags mean nothing without it.
    std::optional<QString> supplierGstin;
    bool costIncludesGst = false;
    bool interstate = false;

    static PurchaseInvoiceModel fromEntity(const PurchaseInvoice& invoice);
    // Lines that do not decode leave the invoice without lines rather than unreadable: one bad
    // line must not hide the invoice and its dues.
    PurchaseInvoice toEntity() const;

    friend bool operator==(const PurchaseInvoiceModel&, const PurchaseInvoiceModel&) = default;
};

}  // namespace morvane
