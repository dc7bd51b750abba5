/*
 * Lays products out in a scrolling grid, but keeps tiles only for the rows in or near view, keyed
 * by product index. A change of products, tile size or viewport width goes through relayout, which
 * drops all tiles and sizes the canvas for the whole list, so the scroll bar covers rows that have
 * no tiles. Scrolling runs only fillView, which drops tiles that left and makes those that
 * entered. Tiles that stay are not updated, so a change in their content needs refreshTiles.
 */
#include "features/billing/presentation/widgets/counter_catalog_grid.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace morvane {
namespace {

// Columns for big, medium and small tiles at one width band.
struct ColumnBand {
    double fromWidth;
    int big, medium, small;
};
// Must run from widest to narrowest, because the first band that fits is taken. The last one
// starts at 0, so any width from 0 up finds a band.
constexpr ColumnBand kBands[] = {{1000, 4, 6, 8}, {720, 3, 4, 6}, {0, 2, 3, 4}};

}  // namespace

// At 800 wide, medium tiles use the 720 band: 4 columns with 3 gaps of 8. A medium tile 190 wide
// is then 0.6 * 190 + 56 = 170 high. A width too small for the padding and gaps gives tiles of
// width 0, not a negative one.
CounterGridMetrics CounterCatalogGrid::metricsFor(double width, BillTileSize size) {
    const ColumnBand& band = *std::find_if(std::begin(kBands), std::end(kBands),
                                           [width](const ColumnBand& b) { return width >= b.fromWidth; });
    CounterGridMetrics m;
    m.columns = size == BillTileSize::big ? band.big : size == BillTileSize::small ? band.small : band.medium;
    m.spacing = size == BillTileSize::small ? 6 : 8;
    m.tileWidth = std::max(0.0, (width - 2 * kSidePadding - (m.columns - 1) * m.spacing) / m.columns);
    switch (size) {
        case BillTileSize::big: m.tileHeight = 0.66 * m.tileWidth + 74; break;
        case BillTileSize::medium: m.tileHeight = 0.6 * m.tileWidth + 56; break;
        case BillTileSize::small: m.tileHeight = 0.52 * m.tileWidth + 46; break;
    }
    return m;
}

CounterCatalogGrid::CounterCatalogGrid(TileMaker makeTile, QWidget* parent)
    : QScrollArea(parent), m_makeTile(std::move(makeTile)), m_canvas(new QWidget) {
    setObjectName(QStringLiteral("billing-catalog"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The canvas keeps the size relayout gives it, rather than being fitted to the viewport.
    setWidgetResizable(false);
    m_canvas->setObjectName(QStringLiteral("catalogCanvas"));
    setWidget(m_canvas);
}

CounterGridMetrics CounterCatalogGrid::metrics() const {
    return metricsFor(viewport()->width(), m_size);
}

// Tiles are keyed by index, and an index may now mean another product, so none can be kept.
void CounterCatalogGrid::setProducts(QList<Product> products) {
    m_products = std::move(products);
    relayout();
}

void CounterCatalogGrid::setTileSize(BillTileSize size) {
    if (size == m_size) return;
    m_size = size;
    relayout();
}

// The canvas keeps its size, so the scroll position holds while the visible tiles are made anew.
void CounterCatalogGrid::refreshTiles() {
    dropTiles();
    fillView();
}

void CounterCatalogGrid::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The viewport's width is what counts: a scroll bar coming or going changes it alone.
    if (viewport()->width() != m_laidOutWidth)
        relayout();
    else
        fillView();
}

void CounterCatalogGrid::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    fillView();
}

void CounterCatalogGrid::relayout() {
    dropTiles();
    // Noted before the canvas is resized, since that can show or hide the scroll bar and lead back
    // into resizeEvent, which compares with this width.
    m_laidOutWidth = viewport()->width();
    const CounterGridMetrics m = metrics();
    // Rounds up, so 13 products in 4 columns take 4 rows. An empty list gives 0 rows, and the max
    // below keeps its gap count from becoming -1.
    const int rows = static_cast<int>((m_products.size() + m.columns - 1) / m.columns);
    const double height = kTopPadding + kBottomPadding + rows * m.tileHeight + std::max(0, rows - 1) * m.spacing;
    m_canvas->resize(viewport()->width(), static_cast<int>(std::ceil(height)));
    fillView();
}

void CounterCatalogGrid::dropTile(QWidget* tile) {
    // A tile may be the one whose tap led here: it goes once its event is over, and meanwhile is
    // no longer found by its name.
    tile->hide();
    tile->setObjectName(QString());
    tile->deleteLater();
}

void CounterCatalogGrid::dropTiles() {
    for (QWidget* tile : std::as_const(m_tiles)) dropTile(tile);
    m_tiles.clear();
}

void CounterCatalogGrid::fillView() {
    if (m_products.isEmpty()) return;
    const CounterGridMetrics m = metrics();
    const double rowStep = m.tileHeight + m.spacing;
    const int top = verticalScrollBar()->value();
    // A row beyond each edge is made too, so a short scroll shows no gap.
    const int firstRow = std::max(0, static_cast<int>((top - kTopPadding) / rowStep) - 1);
    const int lastRow = static_cast<int>((top + viewport()->height() - kTopPadding) / rowStep) + 1;
    const int first = firstRow * m.columns;
    const int last = std::min(static_cast<int>(m_products.size()), (lastRow + 1) * m.columns);
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        if (it.key() < first || it.key() >= last) {
            dropTile(it.value());
            it = m_tiles.erase(it);
        } else {
            ++it;
        }
    }
    for (int index = first; index < last; ++index) {
        if (m_tiles.contains(index)) continue;
        const int row = index / m.columns;
        const int column = index % m.columns;
        QWidget* tile = m_makeTile(m_products.at(index), m.tileWidth, m_canvas);
        // Each position is rounded from the exact value, so fractions do not add up across the
        // columns; sizes are rounded down.
        tile->setGeometry(static_cast<int>(std::round(kSidePadding + column * (m.tileWidth + m.spacing))),
                          static_cast<int>(std::round(kTopPadding + row * rowStep)),
                          static_cast<int>(std::floor(m.tileWidth)), static_cast<int>(std::floor(m.tileHeight)));
        // A child added to a parent that is already visible stays hidden until it is shown.
        tile->show();
        m_tiles.insert(index, tile);
    }
}

}  // namespace morvane
