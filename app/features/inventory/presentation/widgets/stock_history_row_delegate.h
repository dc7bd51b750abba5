// Draws one stock history row: name and kind code, time, the amounts, and the supplier,
// reference and note lines when the movement has them.
#pragma once

#include <QFont>
#include <QStringList>
#include <QStyledItemDelegate>

#include <optional>

#include "features/inventory/domain/stock_movement.h"

namespace morvane {

class StockMovementListModel;

class StockHistoryRowDelegate final : public QStyledItemDelegate {
public:
    // `model` outlives the delegate.
    StockHistoryRowDelegate(const StockMovementListModel& model, QObject* parent = nullptr);

    // "Supplier: …", "Ref: …" and the note, each only when not empty.
    static QStringList detailLines(const StockMovement& movement);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct Measured {
        QFont font;
        int body = 0;   // a line of the body font
        int small = 0;  // a detail line
    };

    const StockMovementListModel& m_model;
    mutable std::optional<Measured> m_measured;
};

}  // namespace morvane
