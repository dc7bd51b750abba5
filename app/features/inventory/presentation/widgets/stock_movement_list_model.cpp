/*
 * Gives the view its rows from a StockLedger that is replaced as a whole. The swap happens inside
 * a model reset, so indexes taken before it must not be used afterwards.
 */
#include "features/inventory/presentation/widgets/stock_movement_list_model.h"

namespace morvane {

void StockMovementListModel::setMovements(StockLedger movements) {
    beginResetModel();
    m_movements = std::move(movements);
    endResetModel();
}

int StockMovementListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so an index that is itself a row has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_movements.size());
}

QVariant StockMovementListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return texts(index.row()).productName.toString();
    return {};
}

}  // namespace morvane
