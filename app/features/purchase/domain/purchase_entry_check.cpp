/*
 * Turns typed drafts into taxed purchase lines in two ways: a strict pass that stops at the first
 * problem and returns its translated message, and a lenient pass that skips drafts giving no line,
 * for totals shown during typing. Both convert through the draft's toLine and then set the tax
 * from the line's total. The paid amount is clamped separately, against a subtotal the caller
 * supplies.
 */
#include "features/purchase/domain/purchase_entry_check.h"

#include <algorithm>

#include "core/i18n/app_language_settings.h"

namespace morvane {

std::expected<std::vector<PurchaseLine>, QString> checkPurchaseEntry(bool supplierChosen, const QString& invoiceNo,
                                                                     std::span<const PurchaseLineDraft> drafts,
                                                                     const PurchaseGst& gst) {
    if (!supplierChosen) return std::unexpected(t(QStringLiteral("Select a supplier.")));
    if (invoiceNo.trimmed().isEmpty()) return std::unexpected(t(QStringLiteral("Invoice number required.")));
    std::vector<PurchaseLine> lines;
    for (const PurchaseLineDraft& draft : drafts) {
        const QString label = draft.label();
        const std::optional<double> cost = typedAmount(draft.unitCost);
        // This applies to a draft without a product too, so a stray "abc" on an otherwise blank
        // line stops the save.
        if (!draft.unitCost.trimmed().isEmpty() && !cost)
            return std::unexpected(t(QStringLiteral("{item}: enter a valid cost."), {{QStringLiteral("item"), label}}));
        // A cost left out is not a cost of 0: the invoice and the stock's value would be short of it.
        if (draft.product && draft.unitCost.trimmed().isEmpty())
            return std::unexpected(t(QStringLiteral("{item}: enter the unit cost."), {{QStringLiteral("item"), label}}));
        if (cost && *cost < 0) return std::unexpected(t(QStringLiteral("{item}: cost cannot be negative."), {{QStringLiteral("item"), label}}));
        const std::optional<double> selling = typedAmount(draft.sellingPrice);
        if (selling && *selling < 0) return std::unexpected(t(QStringLiteral("{item}: selling price cannot be negative."), {{QStringLiteral("item"), label}}));
        // A blank rate means 0 percent, while text that is no number leaves the optional empty and
        // is refused below.
        const std::optional<double> rate = draft.gstRate.trimmed().isEmpty() ? 0.0 : typedAmount(draft.gstRate);
        if (!rate || *rate < 0 || *rate > 100)
            return std::unexpected(t(QStringLiteral("{item}: enter a GST rate from 0 to 100."), {{QStringLiteral("item"), label}}));
        if (std::optional<PurchaseLine> line = draft.toLine()) {
            line->tax = purchaseLineTax(line->total(), *rate, gst);
            lines.push_back(std::move(*line));
        }
    }
    if (lines.empty()) return std::unexpected(t(QStringLiteral("Add at least one product line.")));
    // Runs after the loop over the drafts, so a problem in a later draft is reported before an
    // earlier line's price above its MRP.
    for (const PurchaseLine& line : lines)
        if (const std::optional<QString> above = Product::sellingAboveMrpMessage(line.sellingPrice, line.mrp))
            return std::unexpected(line.name + QStringLiteral(": ") + *above);
    return lines;
}

std::vector<PurchaseLine> draftedLines(std::span<const PurchaseLineDraft> drafts, const PurchaseGst& gst) {
    std::vector<PurchaseLine> lines;
    for (const PurchaseLineDraft& draft : drafts) {
        std::optional<PurchaseLine> line = draft.toLine();
        if (!line) continue;
        line->tax = purchaseLineTax(line->total(), draft.rate(), gst);
        lines.push_back(std::move(*line));
    }
    return lines;
}

double paidWithin(const QString& paidText, double subtotal) {
    // A negative subtotal is raised to 0 because std::clamp needs its upper bound to be no lower
    // than its lower one. With a subtotal of 1000, "1500" gives 1000 and "-50" gives 0.
    return std::clamp(typedAmount(paidText).value_or(0), 0.0, std::max(subtotal, 0.0));
}

}  // namespace morvane
