// The dialog that moves items into a category or out of it: every product with a tick, ticked
// when it is in the category now.
#pragma once

#include <QDialog>
#include <QSet>

#include <vector>

#include "features/product/domain/product.h"

class QListWidget;

namespace morvane {

class AssignItemsDialog final : public QDialog {
    Q_OBJECT

public:
    // One row per product, by name ignoring case, with its category under the name when it has one.
    AssignItemsDialog(const QString& category, const std::vector<Product>& products, const QSet<QString>& ticked,
                      QWidget* parent = nullptr);

    // The ids ticked when Save was pressed.
    QSet<QString> ticked() const;
    QListWidget* rows() const { return m_rows; }

private:
    QListWidget* m_rows;
};

}  // namespace morvane
