/*
 * Chooses the products for a search or a category, then applies the in-stock filter, and
 * separately measures the tile grid. Each choice is answered by the menu index when there is one,
 * else by a scan of the product list. Nothing is kept between calls, so callers pass in the whole
 * choice each time.
 */
#include "features/billing/presentation/widgets/catalog_selection.h"

#include <algorithm>
#include <cmath>

#include "features/billing/domain/counter_availability.h"
#include "features/inventory/domain/recipe_sale_lookup.h"
#include "features/restaurant/domain/menu_catalog_index.h"

namespace morvane {
namespace {

QList<Product> unfiltered(const TerminalCatalogChoice& choice, const MenuCatalogIndex* index,
                          const std::vector<Product>& products) {
    // A query wins over the category, which is not looked at while there is a search.
    if (!choice.query.isEmpty()) {
        if (index) return index->search(choice.query, CatalogSelection::kSearchLimit);
        QList<Product> found;
        for (const Product& product : products) {
            // The scan stops at the limit the index is given too; it counts matches before the
            // in-stock filter.
            if (found.size() == CatalogSelection::kSearchLimit) break;
            if (CatalogSelection::matches(product, choice.query)) found << product;
        }
        return found;
    }
    if (choice.category == kCatalogFavourites) {
        if (index) return index->favourites();
        QList<Product> favourites;
        for (const Product& product : products)
            if (product.isFavourite) favourites << product;
        return favourites;
    }
    if (choice.category == kCatalogAll) {
        return index ? index->all() : QList<Product>(products.begin(), products.end());
    }
    if (index) return index->byCategory(choice.category);
    QList<Product> inCategory;
    for (const Product& product : products)
        if (product.category == choice.category) inCategory << product;
    return inCategory;
}

}  // namespace

QList<Product> CatalogSelection::products(const TerminalCatalogChoice& choice, const MenuCatalogIndex* index,
                                          const std::vector<Product>& products, const RecipeSaleLookup& recipes) {
    QList<Product> shown = unfiltered(choice, index, products);
    if (choice.inStockOnly) {
        shown.removeIf([&recipes](const Product& product) {
            // An item sold from its recipe stays even at zero, as its own count is no stock;
            // others go at zero or below.
            return product.stock <= 0 && !sellsFromRecipe(&recipes, product.id);
        });
    }
    return shown;
}

bool CatalogSelection::catalogueEmpty(const MenuCatalogIndex* index, const std::vector<Product>& products) {
    return index ? index->all().isEmpty() : products.empty();
}

// Only the product's side is lowered, so the query must already be lower-case. An empty query
// matches everything.
bool CatalogSelection::matches(const Product& product, const QString& query) {
    if (product.name.toLower().contains(query) || product.brand.toLower().contains(query) ||
        product.sku.toLower().contains(query) || product.shortCode.toLower().contains(query))
        return true;
    const QStringList codes = product.scanCodes();
    return std::any_of(codes.begin(), codes.end(), [&query](const QString& code) { return code.toLower().contains(query); });
}

CatalogGridMetrics CatalogGridMetrics::forWidth(double innerWidth, BillTileSize size) {
    struct Measures {
        double widest;
        double ratio;  // width : height
        int gap;
    };
    const Measures measures = size == BillTileSize::small   ? Measures{128, 0.96, 8}
                              : size == BillTileSize::big ? Measures{248, 0.78, 12}
                                                          : Measures{176, 0.86, 12};
    CatalogGridMetrics metrics;
    metrics.gap = measures.gap;
    // A width of zero or less, as before the first layout, is treated as 1, so the tile's size
    // stays positive.
    const double width = std::max(innerWidth, 1.0);
    // Rounding up prefers more, narrower tiles. At an inner width of 1000 and the middle size,
    // 1000 / 188 = 5.3 gives 6 columns; five gaps of 12 leave 940, so a tile is about 156.7 wide
    // and, at 0.86, about 182 high.
    metrics.columns = std::max(1, int(std::ceil(width / (measures.widest + measures.gap))));
    metrics.tileWidth = (width - measures.gap * (metrics.columns - 1)) / metrics.columns;
    metrics.tileHeight = metrics.tileWidth / measures.ratio;
    return metrics;
}

}  // namespace morvane
