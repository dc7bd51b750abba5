/*
 * Hands a list view its rows through a second list of positions, so a filter or a new order swaps
 * only m_shown while the products stay put. Both setters work inside a model reset.
 */
#include "features/product/presentation/widgets/product_list_model.h"

namespace morvane {

void ProductListModel::show(std::vector<Product> products, std::vector<int> shown) {
    beginResetModel();
    m_products = std::move(products);
    m_shown = std::move(shown);
    endResetModel();
}

void ProductListModel::showOnly(std::vector<int> shown) {
    beginResetModel();
    m_shown = std::move(shown);
    endResetModel();
}

// With m_shown {4, 1}, row 0 is m_products[4]. Neither index is checked here: row must be below
// rowCount() and each position must lie inside m_products.
const Product& ProductListModel::product(int row) const {
    return m_products[static_cast<std::size_t>(m_shown[static_cast<std::size_t>(row)])];
}

// The list is flat, so a valid parent has no children.
int ProductListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

QVariant ProductListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return product(index.row()).name;
    if (role == Qt::UserRole) return product(index.row()).id;
    return {};
}

}  // namespace morvane
