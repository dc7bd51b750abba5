// Draws one bill of the history as a card: number (struck through when voided), time, who and how
// it was paid, the total with its status tag, and a menu button (none on a credit note); tells
// which part was clicked.
#pragma once

#include <QStyledItemDelegate>

#include "features/order/domain/bill.h"

namespace morvane {

class BillListModel;

class BillCardDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    // `model` outlives the delegate.
    BillCardDelegate(const BillListModel& model, QObject* parent = nullptr);

    // The customer, "Token …", the table and the tenders, each when not blank, joined by " · ".
    static QString detailLine(const Bill& bill);
    // "VOIDED", "DUE ₹…" (no decimals) or "PAID".
    static QString statusTag(const Bill& bill);
    // Where the menu button of a card drawn in `cardRow` sits.
    static QRect menuButtonRect(const QRect& cardRow);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void cardClicked(int row);
    void menuClicked(int row, const QPoint& globalPosition);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    const BillListModel& m_model;
};

}  // namespace morvane
