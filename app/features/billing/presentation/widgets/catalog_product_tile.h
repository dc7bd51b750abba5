// One item of the desktop terminal's catalogue grid: its picture, title, price and stock, tinted
// and counted while the bill holds it, veiled in red while it cannot be sold. The grid reuses
// tiles as it scrolls, so a tile shows whichever item it is given last.
#pragma once

#include <QWidget>

#include "core/widgets/tap_gesture.h"
#include "features/product/domain/product.h"

namespace morvane {

class ProductThumbnail;

class CatalogProductTile final : public QWidget {
    Q_OBJECT

public:
    explicit CatalogProductTile(QWidget* parent = nullptr);

    // `qty`: of the item on the bill; `compact`: the small tile size; `madeFromRecipe`: the item is
    // made from its recipe's ingredients, so its own count is no stock and shows no badge.
    void showProduct(const Product& product, double qty, bool compact, bool available, bool madeFromRecipe = false);

    const Product& product() const { return m_product; }
    bool available() const { return m_available; }
    double qty() const { return m_qty; }
    // "2x" while the bill holds the item, else empty.
    QString qtyPill() const;
    // The stock badge's text, "Out" or the count; empty for an item made from its recipe.
    QString stockBadge() const;

    // What a screen reader says of the tile: the item, its price, on the bill, its stock.
    QString spokenName() const;
    // As a tap, a Return or a screen reader's press: the item is offered to the bill while it can
    // be sold.
    void press();

signals:
    void tapped(const Product& product);
    // An arrow key on the focused tile: the focus should go `columns` across and `rows` down.
    void focusMoveAsked(int columns, int rows);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int padding() const { return m_compact ? 6 : 10; }
    void placePicture();

    Product m_product;
    double m_qty = 0;
    bool m_compact = false;
    bool m_available = true;
    bool m_madeFromRecipe = false;
    ProductThumbnail* m_picture;
    TapGesture m_tap;
};

}  // namespace morvane
