// One product of the counter's catalogue grids: its picture, sale title and price, how much of it
// the bill holds, a tap or plus to add and a minus to take one off. The tile knows nothing of the
// cart: its caller passes the quantity and the two actions.
#pragma once

#include <QWidget>

#include <functional>

#include "core/widgets/tap_gesture.h"
#include "features/product/domain/product.h"

class QLabel;

namespace morvane {

class RecipeSaleLookup;

// The shop's stock switches as tiles read them; read afresh by the caller for each build.
struct CounterStockRules {
    bool tracksStock = false;
    bool allowOversell = true;
    bool showStockOnBill = false;  // the business flag: a stock line under the title
    const RecipeSaleLookup* recipes = nullptr;  // none: nothing sells from a recipe
};

class PosProductTile final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        Product product;
        double pictureExtent = 120;  // the picture's width and height, logical px
        double qtyOnBill = 0;
        CounterStockRules rules{};
        std::function<void()> onAdd{};
        std::function<void(double qtyOnBill)> onDecrement{};
    };

    explicit PosProductTile(Setup setup, QWidget* parent = nullptr);

    // Out of stock where the shop does not sell below zero: veiled, without buttons, deaf to taps.
    bool isBlocked() const { return m_blocked; }
    const Product& product() const { return m_setup.product; }
    // "₹50", or "1.5 · ₹120" while the bill holds some.
    static QString priceLine(const Product& product, double qtyOnBill);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Setup m_setup;
    bool m_blocked = false;
    TapGesture m_tap;
};

}  // namespace morvane
