/*
 * Shows the products as a checklist and reports which are ticked, without changing any product
 * itself. Each row carries its product's id as item data, so ticked() can collect ids from the
 * rows alone once the constructor has filled them. Applying the result is left to the caller.
 */
#include "features/product/presentation/widgets/assign_items_dialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace morvane {

AssignItemsDialog::AssignItemsDialog(const QString& category, const std::vector<Product>& products,
                                     const QSet<QString>& ticked, QWidget* parent)
    : QDialog(parent), m_rows(new QListWidget(this)) {
    setObjectName(QStringLiteral("assign_items_dialog"));
    setWindowTitle(category);
    resize(420, 360);
    auto* column = new QVBoxLayout(this);
    m_rows->setObjectName(QStringLiteral("assign_items"));
    m_rows->setUniformItemSizes(true);
    // Pointers into the caller's vector avoid copying the products for the sort; they are not kept
    // after the constructor.
    std::vector<const Product*> sorted;
    for (const Product& product : products) sorted.push_back(&product);
    // Names that differ only in case, such as "tea" and "Tea", compare equal and keep the order
    // they came in.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Product* a, const Product* b) { return a->name.toLower() < b->name.toLower(); });
    for (const Product* product : sorted) {
        const QString under = product->category.trimmed().isEmpty() ? QString() : QStringLiteral("\n") + product->category;
        auto* row = new QListWidgetItem(product->name + under, m_rows);
        row->setData(Qt::UserRole, product->id);
        // The flags leave out selection and editing, so a row can only be ticked or unticked.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        row->setCheckState(ticked.contains(product->id) ? Qt::Checked : Qt::Unchecked);
    }
    column->addWidget(m_rows, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("assign_items_cancel"));
    cancel->setFlat(true);
    QPushButton* save = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("assign_items_save"));
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Reads the ticks as they stand, whichever button closed the dialog, so the caller needs the
// dialog's result to tell Save from Cancel.
QSet<QString> AssignItemsDialog::ticked() const {
    QSet<QString> ids;
    for (int row = 0; row < m_rows->count(); ++row)
        if (m_rows->item(row)->checkState() == Qt::Checked) ids.insert(m_rows->item(row)->data(Qt::UserRole).toString());
    return ids;
}

}  // namespace morvane
