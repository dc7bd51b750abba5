// The stock history's rows as a list model, so the view builds only the rows it shows and a row
// becomes a movement only when it is drawn.
#pragma once

#include <QAbstractListModel>

#include "features/inventory/domain/stock_ledger.h"

namespace morvane {

class StockMovementListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setMovements(StockLedger movements);
    StockMovement movement(int row) const { return m_movements.at(static_cast<std::size_t>(row)); }
    StockLedger::RowTexts texts(int row) const { return m_movements.textsAt(static_cast<std::size_t>(row)); }
    int detailLines(int row) const { return m_movements.detailLinesAt(static_cast<std::size_t>(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    // The product name as the display text; the delegate draws the rest.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    StockLedger m_movements;
};

}  // namespace morvane
