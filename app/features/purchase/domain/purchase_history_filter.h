// The purchase history's search and period filter over the loaded invoices, and what one invoice's
// card says. The searched texts are lower-cased once per load, so a keystroke over many thousand
// invoices only compares.
#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

#include "core/widgets/card_list_model.h"
#include "features/purchase/domain/purchase_invoice.h"

namespace morvane {

class PurchaseHistoryFilter final {
public:
    void setInvoices(std::vector<PurchaseInvoice> invoices);
    const std::vector<PurchaseInvoice>& invoices() const { return m_invoices; }

    // Positions of the invoices in the period ("all", "today", "month" at `now`) whose number,
    // supplier, payment mode or notes hold the query (trimmed, any case), in loaded order.
    std::vector<int> visible(const QString& query, const QString& period, const QDateTime& now) const;

private:
    std::vector<PurchaseInvoice> m_invoices;
    std::vector<std::array<QString, 4>> m_searched;  // each invoice's searched fields, lower case
};

// The card: number; supplier and date; line count and mode; the amount, and "Due ₹n" or "Paid".
CardRow purchaseInvoiceCard(const PurchaseInvoice& invoice);

}  // namespace morvane
