// Which products the Items screen shows: a search text, a category chip and a status chip over
// the product list, in the list's own order.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "features/product/domain/product.h"

namespace morvane {

struct ProductListFilter {
    static inline const QString kAll = QStringLiteral("all");
    static inline const QString kActive = QStringLiteral("active");
    static inline const QString kLow = QStringLiteral("low");

    QString query{};          // trimmed and lower-cased
    QString category = kAll;  // or one category, compared exactly
    QString status = kAll;    // or kActive, or kLow

    friend bool operator==(const ProductListFilter&, const ProductListFilter&) = default;
};

// The searched texts of a product list, lower-cased once per list, so each search only compares.
class ProductSearchIndex final {
public:
    ProductSearchIndex() = default;
    explicit ProductSearchIndex(const std::vector<Product>& products);

    // The positions of the products that pass, in list order. "Low" keeps the low and the out of
    // stock, and nothing while the shop does not track stock. The search looks in the name, SKU,
    // brand, category and every scan code.
    std::vector<int> matching(const std::vector<Product>& products, const ProductListFilter& filter,
                              bool tracksStock) const;

private:
    std::vector<QStringList> m_texts;  // per product: name, SKU, brand, category, then the scan codes
};

// The distinct categories of the list, by plain text order (capitals first).
QStringList productCategoryChips(const std::vector<Product>& products);

}  // namespace morvane
