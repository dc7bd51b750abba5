// The stock history's rows as a list model, so the view builds only the rows it shows.
#pragma once

#include <QAbstractListModel>
#include <QList>

#include "features/inventory/domain/stock_movement.h"

namespace morvane {

class StockMovementListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setMovements(QList<StockMovement> movements);
    const StockMovement& movement(int row) const { return m_movements.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    // The product name as the display text; the delegate draws the rest.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<StockMovement> m_movements;
};

}  // namespace morvane
