// One cart line on the checkout: its picture, title and what it is sold at, the line amount, and
// buttons to change its price for this bill or take it off. A click elsewhere on the row opens it.
#pragma once

#include <QWidget>

#include "core/widgets/tap_gesture.h"
#include "features/billing/domain/cart_item.h"

class QLabel;
class QToolButton;

namespace morvane {

class CartLineRow final : public QWidget {
    Q_OBJECT

public:
    explicit CartLineRow(const CartItem& line, QWidget* parent = nullptr);

    const QString& lineId() const { return m_lineId; }
    QToolButton* priceButton() const { return m_price; }
    QToolButton* deleteButton() const { return m_delete; }

    // "2 kg × ₹45.00 · saved ₹50 · 10% off · less sugar": what the line sells, at what.
    static QString subtitleOf(const CartItem& line);
    // " · saved ₹50" while the line sells at a price typed for this bill, " · Batch B7 price" at
    // its batch's own price, else empty.
    static QString billPriceNote(const CartItem& line);
    // "Batch B7 price" while the line sells at its batch's own price, else empty.
    static QString lotPriceNote(const CartItem& line);

signals:
    void opened();
    void priceAsked();
    void removeAsked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_lineId;
    QToolButton* m_price;
    QToolButton* m_delete;
    TapGesture m_tap;
};

}  // namespace morvane
