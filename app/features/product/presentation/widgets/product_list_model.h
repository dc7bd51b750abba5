// The Items screen's cards as a list model over the product list and the positions shown, so the
// view builds only the cards in sight.
#pragma once

#include <QAbstractListModel>

#include <vector>

#include "features/product/domain/product.h"

namespace morvane {

class ProductListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // The products by value, and the positions in it to show, in order.
    void show(std::vector<Product> products, std::vector<int> shown);
    // Other positions of the same products.
    void showOnly(std::vector<int> shown);
    const std::vector<Product>& products() const { return m_products; }
    const std::vector<int>& shown() const { return m_shown; }
    const Product& product(int row) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    // The name as the display text and the id under Qt::UserRole; the delegate draws the rest.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<Product> m_products;
    std::vector<int> m_shown;
};

}  // namespace morvane
