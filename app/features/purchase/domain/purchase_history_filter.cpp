/*
 * Keeps the loaded invoices beside a parallel list of their lower-cased search texts, and answers
 * a query with positions in the loaded list instead of copies. Loading replaces both lists, so
 * positions from an earlier load must not be used after a new one. The card function stands apart
 * from the filter and turns one invoice into display text.
 */
#include "features/purchase/domain/purchase_history_filter.h"

#include <algorithm>

#include "core/billing/qty.h"
#include "core/theme/party_amount_colors.h"
#include "core/i18n/shown_time.h"
#include "core/utils/money_text.h"
#include "core/widgets/list_date_range.h"

namespace morvane {

void PurchaseHistoryFilter::setInvoices(std::vector<PurchaseInvoice> invoices) {
    m_invoices = std::move(invoices);
    // Entry i here must belong to invoice i. Without the clear, a second load would append behind
    // the old texts and searches would test the wrong invoices.
    m_searched.clear();
    m_searched.reserve(m_invoices.size());
    for (const PurchaseInvoice& invoice : m_invoices)
        m_searched.push_back({invoice.invoiceNo.toLower(), invoice.supplierName.toLower(), invoice.paymentMode.toLower(),
                              invoice.notes.toLower()});
}

std::vector<int> PurchaseHistoryFilter::visible(const QString& query, const QString& period,
                                                const QDateTime& now) const {
    const QString needle = query.trimmed().toLower();
    std::vector<int> shown;
    for (int i = 0; i < static_cast<int>(m_invoices.size()); ++i) {
        if (!listDateInRange(m_invoices[static_cast<std::size_t>(i)].date, period, now)) continue;
        // An empty needle skips the text search, leaving the period alone to decide.
        if (!needle.isEmpty() &&
            std::none_of(m_searched[static_cast<std::size_t>(i)].begin(), m_searched[static_cast<std::size_t>(i)].end(),
                         [&](const QString& field) { return field.contains(needle); }))
            continue;
        shown.push_back(i);
    }
    return shown;
}

CardRow purchaseInvoiceCard(const PurchaseInvoice& invoice) {
    // One flag picks both the status text and its colour, so the two cannot disagree.
    const bool due = invoice.isDue();
    return {.badge = QStringLiteral("#"),
            .title = invoice.invoiceNo,
            .line1 = invoice.supplierName + QStringLiteral(" \u00b7 ") +
                     shownDate(invoice.date.date()),
            .line2 = Qty::counted(invoice.lines.size(), QStringLiteral("item"), QStringLiteral("items")) +
                     QStringLiteral(" \u00b7 ") + invoice.paymentMode.toUpper(),
            .amount = moneyText(invoice.subtotal, 2),
            .status = due ? QStringLiteral("Due \u20b9") + groupedAmountText(invoice.dueAmount, 0)
                          : QStringLiteral("Paid"),
            .statusColor = due ? dueAmountColor() : settledAmountColor()};
}

}  // namespace morvane
