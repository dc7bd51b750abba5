// A supplier's invoice for stock bought, with what is paid and still owed on it.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <span>
#include <vector>

#include "features/purchase/domain/purchase_gst.h"
#include "features/purchase/domain/purchase_line.h"

namespace morvane {

// Writers keep paidAmount + dueAmount = subtotal, neither below 0; payments and purchase returns
// move money from due to paid, oldest invoice first.
struct PurchaseInvoice {
    static constexpr double kDueThreshold = 0.009;  // rupees; less is rounding, not a debt

    QString id{};         // version-4 UUID made by the entry screen; key of the stored record
    QString invoiceNo{};  // the supplier's number, trimmed; need not be unique
    QString supplierId{};
    QString supplierName{};             // copied at entry; a later rename of the supplier leaves it
    QDateTime date{};                   // local midnight of the invoice day
    std::vector<PurchaseLine> lines{};  // in entry order
    double subtotal = 0;
    double paidAmount = 0;
    double dueAmount = 0;
    // What was paid when the invoice was entered, which later payments and returns never raise;
    // none on invoices stored before it was kept, whose paid amount is all they tell.
    std::optional<double> paidAtEntry{};
    QString paymentMode{};  // at entry: "cash", "upi", "card" or "credit"
    QString notes{};
    QDateTime createdAt{};
    // The supplier's GSTIN and how the tax was worked; none on invoices stored before purchases
    // carried their GST ("no GST recorded"), which claim no input tax credit.
    std::optional<PurchaseGst> gst{};

    // What the lines' invoice asks for, unrounded: each line's taxable value and tax, or without a
    // recorded tax its quantity × cost.
    static double subtotalOf(std::span<const PurchaseLine> lines);
    // The input tax credit the invoice gives: the tax a registered supplier charged, else 0.
    PurchaseLineTax inputTax() const;
    bool isDue() const { return dueAmount > kDueThreshold; }

    friend bool operator==(const PurchaseInvoice&, const PurchaseInvoice&) = default;
};

}  // namespace morvane
