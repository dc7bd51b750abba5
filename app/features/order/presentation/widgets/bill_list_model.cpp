/*
 * Serves a held list of bills to a view, replacing it whole inside a model reset so that the view
 * drops its old indexes and reads again.
 */
#include "features/order/presentation/widgets/bill_list_model.h"

namespace morvane {

void BillListModel::setBills(QList<Bill> bills) {
    beginResetModel();
    m_bills = std::move(bills);
    endResetModel();
}

int BillListModel::rowCount(const QModelIndex& parent) const {
    // Rows of a flat list have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : static_cast<int>(m_bills.size());
}

QVariant BillListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_bills.size()) return {};
    if (role == Qt::DisplayRole) return m_bills.at(index.row()).billNo;
    if (role == Qt::UserRole) return m_bills.at(index.row()).id;
    return {};
}

}  // namespace morvane
