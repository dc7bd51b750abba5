#include "core/widgets/card_list_model.h"

namespace morvane {

CardListModel::CardListModel(QObject* parent) : QAbstractListModel(parent) {}

void CardListModel::reset(int count, RowAt rowAt) {
    beginResetModel();
    m_count = count;
    m_rowAt = std::move(rowAt);
    endResetModel();
}

int CardListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_count;
}

QVariant CardListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_count || role != Qt::DisplayRole) return {};
    return m_rowAt(index.row()).title;
}

}  // namespace morvane
