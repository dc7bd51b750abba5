// The desktop terminal's grid of item tiles, laid out for the tile size in force. Only the rows in
// view have tiles, which are reused as the grid scrolls, so a catalogue of any size opens and
// scrolls at the cost of one screenful.
#pragma once

#include <QAbstractScrollArea>
#include <QList>

#include <functional>
#include <vector>

#include "features/billing/domain/bill_tile_size.h"
#include "features/billing/domain/cart_qty_index.h"
#include "features/billing/presentation/widgets/catalog_selection.h"

namespace morvane {

class CatalogProductTile;

class CatalogGrid final : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit CatalogGrid(QWidget* parent = nullptr);
    ~CatalogGrid() override;

    // `available` decides which tiles take a tap; `madeFromRecipe`, which items keep no stock of
    // their own (none: every item does).
    void setItems(QList<Product> items, std::function<bool(const Product&)> available,
                  std::function<bool(const Product&)> madeFromRecipe = {});
    void setCartQtys(CartQtyIndex qtys);

    const QList<Product>& items() const { return m_items; }
    CatalogGridMetrics metrics() const;
    // The tiles on screen now, top left first.
    QList<CatalogProductTile*> visibleTiles() const;

signals:
    void productTapped(const Product& product);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Moves the focus from the tile of `from` by `columns` and `rows`, scrolling it into view.
    void moveFocus(const QString& fromId, int columns, int rows);
    void relayout();
    void placeTiles();

    QList<Product> m_items;
    std::function<bool(const Product&)> m_available;
    std::function<bool(const Product&)> m_madeFromRecipe;
    CartQtyIndex m_qtys;
    std::vector<CatalogProductTile*> m_tiles;  // the pool, owned by the viewport
    ValueNotifier<BillTileSize>::ListenerId m_sizeListener;
};

}  // namespace morvane
