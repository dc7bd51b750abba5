// How one product of the table-order menu is drawn in the grid: its initial or picture area, the
// name, the kitchen note, the price and code, the in-cart badge with its minus, and "OUT".
#pragma once

#include <QStyledItemDelegate>

namespace morvane {

class MenuItemCardDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum Role {
        productIdRole = Qt::UserRole + 1,
        quantityRole,  // whole number in the cart
        noteRole,
        priceRole,  // "₹120"
        codeRole,
        outRole,  // out of stock
    };

    using QStyledItemDelegate::QStyledItemDelegate;

    // The badge's minus, where the card shows one.
    static QRect minusRect(const QRect& card);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void minusPressed(const QString& productId);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

}  // namespace morvane
