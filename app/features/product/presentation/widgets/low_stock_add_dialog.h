// The small dialog of the low-stock screen that adds stock to one product as a stock-in movement
// noted "Restock", and closes only once the ledger holds a movement of that product.
#pragma once

#include <QDialog>

#include "features/inventory/presentation/bloc/inventory_state.h"
#include "features/product/domain/product.h"

class QLineEdit;
class QPushButton;

namespace morvane {

class InventoryBloc;

class LowStockAddDialog final : public QDialog {
    Q_OBJECT

public:
    // `inventory` outlives the dialog.
    LowStockAddDialog(const Product& product, InventoryBloc& inventory, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }

private:
    void submit();
    void setBusy(bool busy);
    void onInventoryState();

    Product m_product;
    InventoryBloc& m_inventory;
    InventoryState m_previous;
    bool m_busy = false;
    QLineEdit* m_quantity;
    QPushButton* m_cancel;
    QPushButton* m_add;
};

}  // namespace morvane
