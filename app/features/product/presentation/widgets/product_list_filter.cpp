/*
 * Filters products down to their positions in the list, searching texts that were lower-cased once
 * when the index was built. The index and the list are tied together by position alone, so
 * matching() needs the same products in the same order as the constructor got. After a change to
 * the list, the index has to be built again.
 */
#include "features/product/presentation/widgets/product_list_filter.h"

#include <algorithm>
#include <set>

namespace morvane {

ProductSearchIndex::ProductSearchIndex(const std::vector<Product>& products) {
    m_texts.reserve(products.size());
    for (const Product& product : products) {
        QStringList texts{product.name.toLower(), product.sku.toLower(), product.brand.toLower(),
                          product.category.toLower()};
        for (const QString& code : product.scanCodes()) texts << code.toLower();
        m_texts.push_back(std::move(texts));
    }
}

std::vector<int> ProductSearchIndex::matching(const std::vector<Product>& products, const ProductListFilter& filter,
                                              bool tracksStock) const {
    std::vector<int> shown;
    // Returns before the loop, so no product counts as low while stock is not tracked.
    if (filter.status == ProductListFilter::kLow && !tracksStock) return shown;
    const bool byCategory = filter.category != ProductListFilter::kAll;
    for (int i = 0; i < static_cast<int>(products.size()); ++i) {
        const Product& product = products[static_cast<std::size_t>(i)];
        if (byCategory && product.category != filter.category) continue;
        if (filter.status == ProductListFilter::kActive && !product.isActive) continue;
        if (filter.status == ProductListFilter::kLow && !(product.isLowStock() || product.stock <= 0)) continue;
        if (!filter.query.isEmpty()) {
            const QStringList& texts = m_texts[static_cast<std::size_t>(i)];
            // A plain substring test against lower-cased texts, so a query with a capital letter
            // would find nothing.
            const bool found = std::any_of(texts.begin(), texts.end(),
                                           [&](const QString& text) { return text.contains(filter.query); });
            if (!found) continue;
        }
        shown.push_back(i);
    }
    return shown;
}

// The set drops duplicates and sorts. An empty category is kept as an entry and comes first.
QStringList productCategoryChips(const std::vector<Product>& products) {
    std::set<QString> names;
    for (const Product& product : products) names.insert(product.category);
    return QStringList(names.begin(), names.end());
}

}  // namespace morvane
