#include "features/billing/presentation/widgets/catalog_grid.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "features/billing/presentation/widgets/catalog_product_tile.h"

namespace morvane {

CatalogGrid::CatalogGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("terminalCatalogGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setObjectName(QStringLiteral("terminalCatalogViewport"));
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    // The tiles take the focus, one by one; the grid around them is no stop of its own.
    setFocusPolicy(Qt::NoFocus);
    m_sizeListener = BillTileSizeSettings::listenable().addListener([this] { relayout(); });
}

CatalogGrid::~CatalogGrid() {
    BillTileSizeSettings::listenable().removeListener(m_sizeListener);
}

void CatalogGrid::setItems(QList<Product> items, std::function<bool(const Product&)> available,
                           std::function<bool(const Product&)> madeFromRecipe) {
    m_items = std::move(items);
    m_available = std::move(available);
    m_madeFromRecipe = std::move(madeFromRecipe);
    verticalScrollBar()->setValue(0);
    relayout();
}

void CatalogGrid::setCartQtys(CartQtyIndex qtys) {
    m_qtys = std::move(qtys);
    placeTiles();
}

CatalogGridMetrics CatalogGrid::metrics() const {
    return CatalogGridMetrics::forWidth(viewport()->width() - 2 * CatalogGridMetrics::kPaddingSide,
                                        BillTileSizeSettings::current());
}

QList<CatalogProductTile*> CatalogGrid::visibleTiles() const {
    QList<CatalogProductTile*> shown;
    for (CatalogProductTile* tile : m_tiles)
        if (!tile->isHidden()) shown << tile;
    return shown;
}

void CatalogGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void CatalogGrid::scrollContentsBy(int, int) {
    placeTiles();
}

void CatalogGrid::moveFocus(const QString& fromId, int columns, int rows) {
    const CatalogGridMetrics m = metrics();
    const auto from = std::find_if(m_items.cbegin(), m_items.cend(), [&](const Product& p) { return p.id == fromId; });
    if (from == m_items.cend() || m.columns < 1) return;
    const qsizetype target = (from - m_items.cbegin()) + columns + qsizetype(rows) * m.columns;
    if (target < 0 || target >= m_items.size()) return;
    // The target's row into view, then the tile now showing it takes the focus.
    const double rowStep = m.tileHeight + m.gap;
    const double rowTop = CatalogGridMetrics::kPaddingTop + double(target / m.columns) * rowStep;
    QScrollBar* bar = verticalScrollBar();
    if (rowTop < bar->value()) bar->setValue(int(std::floor(rowTop)));
    else if (rowTop + m.tileHeight > bar->value() + viewport()->height())
        bar->setValue(int(std::ceil(rowTop + m.tileHeight)) - viewport()->height());
    placeTiles();
    const QString id = m_items.at(target).id;
    for (CatalogProductTile* tile : m_tiles)
        if (!tile->isHidden() && tile->product().id == id) tile->setFocus(Qt::TabFocusReason);
}

void CatalogGrid::relayout() {
    const CatalogGridMetrics m = metrics();
    const qsizetype rows = (m_items.size() + m.columns - 1) / m.columns;
    const double content = CatalogGridMetrics::kPaddingTop + CatalogGridMetrics::kPaddingBottom +
                           rows * m.tileHeight + std::max<qsizetype>(rows - 1, 0) * m.gap;
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, int(std::ceil(content)) - viewport()->height()));
    placeTiles();
}

void CatalogGrid::placeTiles() {
    const CatalogGridMetrics m = metrics();
    const double rowStep = m.tileHeight + m.gap;
    const int top = verticalScrollBar()->value();
    const qsizetype rows = (m_items.size() + m.columns - 1) / m.columns;
    const qsizetype firstRow =
        std::max<qsizetype>(0, qsizetype((top - CatalogGridMetrics::kPaddingTop) / rowStep));
    const qsizetype lastRow = std::min<qsizetype>(
        rows - 1, qsizetype((top + viewport()->height() - CatalogGridMetrics::kPaddingTop) / rowStep));
    const bool compact = BillTileSizeSettings::current() == BillTileSize::small;

    // The tiles are handed other items as the grid changes: the keyboard's place stays with its item.
    QString focusedId;
    for (CatalogProductTile* tile : m_tiles)
        if (tile == window()->focusWidget()) focusedId = tile->product().id;

    std::size_t used = 0;
    for (qsizetype row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < m.columns; ++column) {
            const qsizetype at = row * m.columns + column;
            if (at >= m_items.size()) break;
            if (used == m_tiles.size()) {
                auto* tile = new CatalogProductTile(viewport());
                connect(tile, &CatalogProductTile::tapped, this, &CatalogGrid::productTapped);
                connect(tile, &CatalogProductTile::focusMoveAsked, this, [this, tile](int columns, int rows) {
                    moveFocus(tile->product().id, columns, rows);
                });
                m_tiles.push_back(tile);
            }
            CatalogProductTile* tile = m_tiles[used++];
            const Product& product = m_items.at(at);  // at(): a shared list must not copy itself
            const double x = CatalogGridMetrics::kPaddingSide + column * (m.tileWidth + m.gap);
            const double y = CatalogGridMetrics::kPaddingTop + row * rowStep - top;
            tile->setGeometry(int(std::lround(x)), int(std::lround(y)), int(m.tileWidth), int(m.tileHeight));
            tile->showProduct(product, m_qtys.qtyOf(product.id), compact, !m_available || m_available(product),
                              m_madeFromRecipe && m_madeFromRecipe(product));
        }
    }
    for (std::size_t i = used; i < m_tiles.size(); ++i) m_tiles[i]->hide();
    if (focusedId.isEmpty()) return;
    for (std::size_t i = 0; i < used; ++i)
        if (m_tiles[i]->product().id == focusedId) m_tiles[i]->setFocus(Qt::OtherFocusReason);
}

}  // namespace morvane
