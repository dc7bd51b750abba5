// One line of the purchase entry as typed, and the rules that turn it into an invoice line: the
// quantity read for the product's unit, the costs read as numbers, and what choosing a product
// fills in.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "features/product/domain/product.h"
#include "features/purchase/domain/purchase_line.h"

namespace morvane {

struct PurchaseLineDraft {
    std::optional<Product> product{};
    std::optional<QDateTime> expiry{};
    std::optional<QDateTime> manufactured{};
    QString quantity = QStringLiteral("1");
    QString unitCost{};
    QString batchNo{};
    QString sellingPrice{};
    QString mrp{};
    QString gstRate{};  // percent the supplier charged on the line; blank is 0

    // For a product bought in packs the quantity is in packs, rounded so that the units it stands
    // for are whole for a piece unit (2.5 boxes of 12 are 30 pieces, kept as 2.5 boxes). None
    // without a product or without a quantity above 0.
    std::optional<PurchaseLine> toLine() const;
    // Takes the product and fills the blank prices and GST rate from it; text already typed stays.
    // The cost is the item's purchase price (for a pack, times the pieces in it); an item bought
    // for the first time leaves it blank.
    void choose(const Product& chosen);
    // The typed GST rate, 0 when blank or no rate from 0 to 100 (which the entry's check refuses).
    double rate() const;
    // The product's name, or "Line" without one.
    QString label() const;
};

// A typed amount: a finite decimal number, else none ("" included).
std::optional<double> typedAmount(const QString& text);

}  // namespace morvane
