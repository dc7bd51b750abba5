// What the desktop terminal's catalogue shows for a search, a category and the in-stock filter,
// and how its grid of tiles is measured for a width and a tile size.
#pragma once

#include <QList>
#include <QString>

#include <vector>

#include "features/billing/domain/bill_tile_size.h"
#include "features/product/domain/product.h"

namespace morvane {

class MenuCatalogIndex;
class RecipeSaleLookup;

inline const QString kCatalogAll = QStringLiteral("all");
inline const QString kCatalogFavourites = QStringLiteral("fav");

struct CatalogChoice {
    QString query;                   // lower-cased and trimmed; empty: no search
    QString category = kCatalogAll;  // "all", "fav" or a category name
    bool inStockOnly = false;
};

struct CatalogSelection {
    static constexpr int kSearchLimit = 240;

    // The index's answers when there is one, else the product list's own; the source's order.
    static QList<Product> products(const CatalogChoice& choice, const MenuCatalogIndex* index,
                                   const std::vector<Product>& products, const RecipeSaleLookup& recipes);
    // No product at all, in the index when there is one, else in the list.
    static bool catalogueEmpty(const MenuCatalogIndex* index, const std::vector<Product>& products);
    // Lower-cased name, brand, SKU, short code or any scan code contains the query.
    static bool matches(const Product& product, const QString& query);
};

struct CatalogGridMetrics {
    static constexpr int kPaddingSide = 16;
    static constexpr int kPaddingTop = 12;
    static constexpr int kPaddingBottom = 16;

    int columns = 1;
    double tileWidth = 0;
    double tileHeight = 0;
    int gap = 0;

    // For the grid's inner width (the padding taken off already).
    static CatalogGridMetrics forWidth(double innerWidth, BillTileSize size);
};

}  // namespace morvane
