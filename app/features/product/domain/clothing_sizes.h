// Clothing articles sold in several sizes, each size a product of its own: finding an article's
// sizes, ordering them small to large, and reading the extra sizes typed on the item form.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "core/business/business_type.h"
#include "features/product/domain/product.h"

namespace morvane {

// One extra size typed on the item form, such as "L:3:8901".
struct ClothingSizeExtra {
    QString size{};     // as typed, trimmed
    double stock = 0;   // never negative
    QString barcode{};  // may be empty

    friend bool operator==(const ClothingSizeExtra&, const ClothingSizeExtra&) = default;
};

class ClothingSizes final {
public:
    ClothingSizes() = delete;

    static QString sizeOf(const Product& product);
    static QString colorOf(const Product& product);
    // Name, colour and brand, lower-cased: the products of one article share it.
    static QString articleKey(const Product& product);
    // Letter sizes first (xxs 0 ... 6xl 12), whole numbers next (n + 100), anything else 1000.
    static std::int64_t rank(const QString& size);

    // The active products of the product's article, one per size (the one with most stock),
    // smallest size first; empty unless the shop sells clothing and there are two sizes or more.
    // `type` is the shop's business type as the business profile holds it.
    static std::vector<Product> choices(const Product& product, const std::vector<Product>& catalogue,
                                        BusinessType type);

    // "S, M:2, L:3:8901": size, stock and barcode separated by colons; pieces separated by commas
    // or slashes. A size repeated in another letter case is taken once.
    static std::vector<ClothingSizeExtra> parseExtras(const QString& text);
};

}  // namespace morvane
