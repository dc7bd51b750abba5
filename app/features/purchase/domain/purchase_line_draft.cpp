/*
 * Turns one typed purchase line into a PurchaseLine and fills a draft's blanks from the chosen
 * product. The fields stay text while they are edited and are read as numbers only in toLine and
 * rate, so choose writes text too. An amount that cannot be read becomes 0, but a missing product
 * or quantity yields no line.
 */
#include "features/purchase/domain/purchase_line_draft.h"

#include "core/billing/qty.h"
#include "core/utils/number_text.h"

namespace morvane {

std::optional<double> typedAmount(const QString& text) {
    return parseFiniteNumber(text.trimmed());
}

std::optional<PurchaseLine> PurchaseLineDraft::toLine() const {
    if (!product) return std::nullopt;
    double qty = 0;
    if (product->hasPurchasePack()) {
        // Rounds in single units and converts back: 2.51 packs of 12 are 30.12 pieces, rounded to
        // 30 and kept as 2.5 packs.
        const double units = Qty::round(product->unit, Qty::parseUnrounded(quantity) * product->unitsPerPurchase);
        qty = units / product->unitsPerPurchase;
    } else {
        qty = Qty::parse(quantity, product->unit);
    }
    // The negated test also refuses NaN, which qty <= 0 would let through.
    if (!(qty > 0)) return std::nullopt;
    return PurchaseLine{.productId = product->id,
                        .name = product->name,
                        .qty = qty,
                        .unitCost = typedAmount(unitCost).value_or(0),
                        .batchNo = batchNo.trimmed(),
                        .expiry = expiry,
                        .manufactured = manufactured,
                        .sellingPrice = typedAmount(sellingPrice).value_or(0),
                        .mrp = typedAmount(mrp).value_or(0)};
}

void PurchaseLineDraft::choose(const Product& chosen) {
    product = chosen;
    // What the shop paid for the item so far; never its selling price, which a hurried save would
    // keep as the cost of the stock and so show every later sale of it without profit.
    if (unitCost.trimmed().isEmpty() && chosen.purchasePrice > 0) {
        const double piece = chosen.purchasePrice;
        // A piece price of 10 and packs of 12 give a cost of 120, matching a quantity counted in
        // packs.
        unitCost = fixedNumberText(chosen.hasPurchasePack() ? piece * chosen.unitsPerPurchase : piece, 2);
    }
    if (sellingPrice.trimmed().isEmpty()) sellingPrice = fixedNumberText(chosen.price, 2);
    if (mrp.trimmed().isEmpty() && chosen.mrp > 0) mrp = fixedNumberText(chosen.mrp, 2);
    if (gstRate.trimmed().isEmpty()) gstRate = QString::number(chosen.gstRate, 'g', 6);
}

double PurchaseLineDraft::rate() const {
    const double typed = typedAmount(gstRate).value_or(0);
    return typed >= 0 && typed <= 100 ? typed : 0;
}

QString PurchaseLineDraft::label() const {
    return product ? product->name : QStringLiteral("Line");
}

}  // namespace morvane
