// The arithmetic of repairing an interrupted sale: what the ledger deducted under a bill number
// against what the saved bill requires, and which journal lines cover a quantity to move.
#pragma once

#include <QList>
#include <QString>

#include <utility>
#include <vector>

#include "features/inventory/domain/sale_stock_line.h"

namespace morvane {

// Quantities of stock compare within this much.
inline constexpr double kJournalQtyWithin = 1e-4;

// Product id to quantity, in the order each product first came up.
using ProductQuantities = std::vector<std::pair<QString, double>>;

struct CheckoutStockGap {
    QString productId{};
    double excess = 0;     // deducted beyond what is required
    double shortfall = 0;  // required beyond what was deducted

    friend bool operator==(const CheckoutStockGap&, const CheckoutStockGap&) = default;
};

// 0 when the product is not listed.
double quantityOf(const ProductQuantities& quantities, const QString& productId);
// Adds to the product's entry, appending one for a product not listed yet.
void addQuantity(ProductQuantities& quantities, const QString& productId, double quantity);

// Lines without a product id or a quantity above 0 count for nothing.
ProductQuantities quantitiesPerProduct(const QList<SaleStockLine>& lines);

// One gap per product whose two quantities differ by more than kJournalQtyWithin: the products of
// `deducted` first, in their order, then those only `required` lists.
std::vector<CheckoutStockGap> checkoutStockGaps(const ProductQuantities& deducted, const ProductQuantities& required);

// Copies of the product's journal lines (lot, batch and prices kept), in order, each cut to what
// is still left of `quantity`; a bare line with the product id carries what they do not cover.
QList<SaleStockLine> coveringLines(const QString& productId, double quantity, const QList<SaleStockLine>& journalLines);

// Whether an edited bill already stands as saved: the bill exists, its quantities are the
// journal's expected ones, and every stocked expected product and every product put back from the
// previous version shows the expected net deduction. `netDeducted` holds the products put back.
bool editCheckoutLanded(const ProductQuantities& netDeducted, bool billExists, const ProductQuantities& saved,
                        const ProductQuantities& expected);

}  // namespace morvane
