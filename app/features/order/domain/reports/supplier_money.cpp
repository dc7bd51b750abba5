// The buying side's money, as it moved.
#include "features/order/domain/reports/supplier_money.h"

#include <QHash>

#include <algorithm>
#include <utility>

#include "features/order/domain/reports/report_rules.h"

namespace morvane::reports {

using report_rules::inPeriod;
using report_rules::kAmountPresent;

// The switch has no default, so a compiler can warn when a new source lacks a label. The empty
// string after it covers a value outside the enum.
QString SupplierMoney::sourceLabel() const {
    switch (source) {
        case Source::purchase: return QStringLiteral("Purchase");
        case Source::payment: return QStringLiteral("Supplier payment");
        case Source::refund: return QStringLiteral("Supplier refund");
    }
    return {};
}

// Works in two passes: first the payments not explained by invoices that kept their entry part,
// then the spreading of that sum over the older ones. With 800 paid, a newer invoice of 700 paid
// and 200 at entry explains 500; the other 300 comes off an older invoice's 1000, leaving 700.
std::vector<double> paidAtEntryOf(const std::vector<PurchaseInvoice>& invoices,
                                  const std::vector<SupplierPayment>& payments) {
    std::vector<double> atEntry(invoices.size(), 0);
    QHash<QString, double> unexplained;  // by supplier id: paid to them beyond the newer invoices' part
    QHash<QString, std::vector<std::size_t>> older;  // by supplier id: invoices without their part
    // Sums by supplier alone; the invoice a payment names and its date are not looked at.
    for (const SupplierPayment& payment : payments) unexplained[payment.supplierId] += payment.amount;
    for (std::size_t n = 0; n < invoices.size(); ++n) {
        const PurchaseInvoice& invoice = invoices[n];
        if (invoice.paidAtEntry) {
            atEntry[n] = *invoice.paidAtEntry;
            unexplained[invoice.supplierId] -= invoice.paidAmount - *invoice.paidAtEntry;
        } else {
            // Keeps the position, not the invoice, so the result can be written back in the order
            // of `invoices` after sorting.
            older[invoice.supplierId].push_back(n);
        }
    }
    for (auto supplier = older.begin(); supplier != older.end(); ++supplier) {
        std::vector<std::size_t>& theirs = supplier.value();
        // Oldest by invoice date, then by time of entry; the stable sort leaves full ties in their
        // input order, so the same input gives the same split.
        std::stable_sort(theirs.begin(), theirs.end(), [&](std::size_t a, std::size_t b) {
            return std::pair(invoices[a].date, invoices[a].createdAt) < std::pair(invoices[b].date, invoices[b].createdAt);
        });
        // The sum goes negative when newer invoices claim more later payments than were found;
        // unclamped, it would raise the older invoices' entry parts above what was paid. A
        // supplier without payments reads as 0.
        double left = std::max(0.0, unexplained.value(supplier.key()));
        for (const std::size_t n : theirs) {
            const double paid = std::max(0.0, invoices[n].paidAmount);
            // Takes no more than this invoice had paid: 400 over invoices of 300 and 500 takes
            // 300, then 100, leaving 0 and 400 at entry. Anything left after the last invoice is
            // dropped.
            const double later = std::min(left, paid);
            left -= later;
            atEntry[n] = paid - later;
        }
    }
    return atEntry;
}

// Appends purchases, then payments, then refunds, so a caller that needs them by time must sort
// the result.
std::vector<SupplierMoney> supplierMoney(const std::vector<PurchaseInvoice>& invoices,
                                         const std::vector<SupplierPayment>& payments,
                                         const QList<StockMovement>& movements, const ReportPeriod& period) {
    const auto orSupplier = [](const QString& name) { return name.isEmpty() ? QStringLiteral("Supplier") : name; };
    std::vector<SupplierMoney> money;
    // Runs on the full lists before any period test, because a payment outside the period still
    // explains part of an invoice inside it.
    const std::vector<double> atEntry = paidAtEntryOf(invoices, payments);
    QHash<QString, const PurchaseInvoice*> byId;
    QHash<QString, QString> supplierNames;  // by supplier id, as their invoices copied it
    for (std::size_t n = 0; n < invoices.size(); ++n) {
        const PurchaseInvoice& invoice = invoices[n];
        byId.insert(invoice.id, &invoice);
        // The first invoice met for a supplier sets the name used for that supplier's payments.
        if (!supplierNames.contains(invoice.supplierId)) supplierNames.insert(invoice.supplierId, invoice.supplierName);
        // Paid as it was entered: at the entry, not on the supplier's invoice date.
        if (atEntry[n] > kAmountPresent && inPeriod(invoice.createdAt, period))
            money.push_back({.source = SupplierMoney::Source::purchase,
                             .at = invoice.createdAt,
                             .party = orSupplier(invoice.supplierName),
                             .mode = invoice.paymentMode,
                             .amount = atEntry[n],
                             .ref = invoice.invoiceNo});
    }
    for (const SupplierPayment& payment : payments) {
        // Written as a negated comparison so that a NaN amount is skipped too.
        if (!(payment.amount > kAmountPresent) || !inPeriod(payment.createdAt, period)) continue;
        // Null when the payment's invoice is not among `invoices`; the reference then stays empty
        // unless the payment has a note.
        const PurchaseInvoice* first = byId.value(payment.invoiceId);
        money.push_back({.source = SupplierMoney::Source::payment,
                         .at = payment.createdAt,
                         .party = orSupplier(supplierNames.value(payment.supplierId)),
                         .mode = payment.paymentMode,
                         .amount = payment.amount,
                         .ref = !payment.note.isEmpty() ? payment.note
                                : first             ? first->invoiceNo
                                                    : QString()});
    }
    for (const StockMovement& movement : movements) {
        // Only purchase returns with money paid back pass. They are entered as "cash" below,
        // whatever mode the purchase was paid in.
        if (movement.type != StockMovementType::purchaseReturn || !(movement.supplierRefund > kAmountPresent) ||
            !inPeriod(movement.createdAt, period))
            continue;
        money.push_back({.source = SupplierMoney::Source::refund,
                         .at = movement.createdAt,
                         .party = orSupplier(movement.supplier),
                         .mode = QStringLiteral("cash"),
                         .amount = movement.supplierRefund,
                         .ref = movement.referenceNo});
    }
    return money;
}

}  // namespace morvane::reports
