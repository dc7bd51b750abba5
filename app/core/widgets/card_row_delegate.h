// Draws a CardRow as a rounded card of fixed height: the badge in the accent colour, the texts,
// and the amount with its status at the right.
#pragma once

#include <QStyledItemDelegate>

namespace morvane {

class CardListModel;

class CardRowDelegate final : public QStyledItemDelegate {
public:
    // `model` outlives the delegate; every row is `rowHeight` high.
    CardRowDelegate(const CardListModel& model, int rowHeight, QObject* parent = nullptr);

    // Where the row's action button sits within the row's rectangle.
    static QRect actionRect(const QRect& rowRect);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const CardListModel& m_model;
    int m_rowHeight;
};

}  // namespace morvane
