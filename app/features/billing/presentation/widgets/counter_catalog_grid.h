// The catalogue counter's grid of product tiles: columns and tile sizes by the width and the
// cashier's tile size, and only the rows in view made as widgets, so a catalogue of thousands
// scrolls as lightly as one of ten.
#pragma once

#include <QHash>
#include <QList>
#include <QScrollArea>

#include <functional>

#include "features/billing/domain/bill_tile_size.h"
#include "features/product/domain/product.h"

namespace morvane {

struct CounterGridMetrics {
    int columns = 1;
    double spacing = 8;
    double tileWidth = 0;
    double tileHeight = 0;
    bool operator==(const CounterGridMetrics&) const = default;
};

class CounterCatalogGrid final : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kSidePadding = 12;
    static constexpr int kTopPadding = 8;
    static constexpr int kBottomPadding = 16;

    // Pure: the layout of tiles across `availableWidth` logical px.
    static CounterGridMetrics metricsFor(double availableWidth, BillTileSize size);

    // Makes the tile of one product at the tile width, owned by `parent`.
    using TileMaker = std::function<QWidget*(const Product& product, double tileWidth, QWidget* parent)>;

    explicit CounterCatalogGrid(TileMaker makeTile, QWidget* parent = nullptr);

    // Lays the products out again from the top of what is shown; the scroll stays where it was.
    void setProducts(QList<Product> products);
    void setTileSize(BillTileSize size);
    // Makes the tiles in view again, as after a change of the cart.
    void refreshTiles();

    const QList<Product>& products() const { return m_products; }
    CounterGridMetrics metrics() const;
    // The tiles made now, by product index; for tests.
    QList<QWidget*> tilesInView() const { return m_tiles.values(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void relayout();
    void fillView();
    void dropTiles();
    static void dropTile(QWidget* tile);

    TileMaker m_makeTile;
    QWidget* m_canvas;
    QList<Product> m_products;
    BillTileSize m_size = BillTileSize::medium;
    QHash<int, QWidget*> m_tiles;  // product index → tile
    int m_laidOutWidth = -1;       // of the viewport, at the last layout
};

}  // namespace morvane
