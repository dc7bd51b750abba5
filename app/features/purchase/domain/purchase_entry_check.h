// The purchase entry's checks before a save, in the order the cashier meets them, and the split
// of the subtotal into what is paid now and what stays due.
#pragma once

#include <QString>

#include <expected>
#include <span>
#include <vector>

#include "features/purchase/domain/purchase_gst.h"
#include "features/purchase/domain/purchase_line_draft.h"

namespace morvane {

// The lines of the drafts that give one, in screen order, each with the tax `gst` puts on it at
// its typed rate; else the first problem's message. Drafts without a product or quantity are left
// out without a word.
std::expected<std::vector<PurchaseLine>, QString> checkPurchaseEntry(bool supplierChosen, const QString& invoiceNo,
                                                                     std::span<const PurchaseLineDraft> drafts,
                                                                     const PurchaseGst& gst);

// The drafts' lines as they stand while typing, each taxed at its rate (a rate the check would
// refuse counts as 0), for the running totals.
std::vector<PurchaseLine> draftedLines(std::span<const PurchaseLineDraft> drafts, const PurchaseGst& gst);

// The paid text read as a number, held between 0 and the subtotal (0 when it is no number).
double paidWithin(const QString& paidText, double subtotal);

}  // namespace morvane
