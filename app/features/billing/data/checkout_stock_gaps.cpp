/*
 * Compares quantities held as plain lists of product id and amount, and cuts journal lines to
 * cover an amount. Sale lines are folded into such a list, and the comparisons look products up
 * through findProduct and quantityOf, where a product not listed counts as 0. Differences within
 * kJournalQtyWithin are treated as equal. No state is kept between calls.
 */
#include "features/billing/data/checkout_stock_gaps.h"

#include <algorithm>
#include <cmath>

namespace morvane {

namespace {

// A template so that addQuantity can change the entry found while the other callers search a const
// list.
template <class Quantities>
auto findProduct(Quantities& quantities, const QString& productId) {
    return std::find_if(quantities.begin(), quantities.end(),
                        [&](const auto& entry) { return entry.first == productId; });
}

}  // namespace

double quantityOf(const ProductQuantities& quantities, const QString& productId) {
    const auto found = findProduct(quantities, productId);
    return found == quantities.end() ? 0 : found->second;
}

void addQuantity(ProductQuantities& quantities, const QString& productId, double quantity) {
    const auto found = findProduct(quantities, productId);
    if (found == quantities.end())
        quantities.emplace_back(productId, quantity);
    else
        found->second += quantity;
}

ProductQuantities quantitiesPerProduct(const QList<SaleStockLine>& lines) {
    ProductQuantities quantities;
    for (const SaleStockLine& line : lines)
        if (!line.productId.isEmpty() && line.quantity > 0) addQuantity(quantities, line.productId, line.quantity);
    return quantities;
}

std::vector<CheckoutStockGap> checkoutStockGaps(const ProductQuantities& deducted, const ProductQuantities& required) {
    ProductQuantities products = deducted;
    // Products only `required` lists join with a placeholder 0; the loop below looks both
    // quantities up again in the original lists.
    for (const auto& [productId, quantity] : required)
        if (findProduct(products, productId) == products.end()) products.emplace_back(productId, 0);

    std::vector<CheckoutStockGap> gaps;
    for (const auto& entry : products) {
        const QString& productId = entry.first;
        const double difference = quantityOf(deducted, productId) - quantityOf(required, productId);
        // At most one of the two conditions holds: 3 deducted against 2 required gives an excess
        // of 1, 0 against 1.5 a shortfall of 1.5.
        if (difference > kJournalQtyWithin) gaps.push_back({productId, difference, 0});
        if (difference < -kJournalQtyWithin) gaps.push_back({productId, 0, -difference});
    }
    return gaps;
}

QList<SaleStockLine> coveringLines(const QString& productId, double quantity, const QList<SaleStockLine>& journalLines) {
    QList<SaleStockLine> covering;
    double left = quantity;
    for (const SaleStockLine& line : journalLines) {
        // Stopping at the tolerance, not at exactly 0, keeps a rounding remainder from becoming a
        // line of its own.
        if (left <= kJournalQtyWithin) break;
        if (line.productId != productId) continue;
        SaleStockLine part = line;
        part.quantity = std::min(line.quantity, left);
        left -= part.quantity;
        covering.append(part);
    }
    if (left > kJournalQtyWithin) covering.append({.productId = productId, .quantity = left});
    return covering;
}

bool editCheckoutLanded(const ProductQuantities& netDeducted, bool billExists, const ProductQuantities& saved,
                        const ProductQuantities& expected) {
    if (!billExists || saved.size() != expected.size()) return false;
    for (const auto& [productId, quantity] : saved) {
        // Checked apart from the quantity, because quantityOf gives 0 for a product not listed and
        // a saved quantity of 0 would then pass.
        if (findProduct(expected, productId) == expected.end()) return false;
        if (std::abs(quantity - quantityOf(expected, productId)) > kJournalQtyWithin) return false;
    }
    const auto agrees = [&](const QString& productId) {
        return std::abs(quantityOf(expected, productId) - quantityOf(netDeducted, productId)) <= kJournalQtyWithin;
    };
    for (const auto& entry : expected)
        if (!isCustomItemId(entry.first) && !agrees(entry.first)) return false;
    // Catches products the edit took off the bill: one still net deducted by 2 but absent from
    // `expected` compares 2 with 0 and fails.
    return std::all_of(netDeducted.begin(), netDeducted.end(), [&](const auto& entry) { return agrees(entry.first); });
}

}  // namespace morvane
