// The card of one purchase line: product, quantity and cost, and, when the shop keeps batches,
// batch, expiry, manufacturing date, selling price and MRP. It edits the draft it is given and
// reports every change, so the totals follow.
#pragma once

#include <QFrame>

#include <functional>
#include <vector>

#include "features/inventory/presentation/widgets/stock_date_picker.h"
#include "features/purchase/domain/purchase_line_draft.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace morvane {

class PurchaseLineCard final : public QFrame {
    Q_OBJECT

public:
    struct Setup {
        PurchaseLineDraft& draft;              // outlives the card
        const std::vector<Product>& products;  // the active ones, in the store's order
        int index = 0;                         // names the card's fields: "purchase_line_<index>_..."
        bool removable = false;
        bool batches = false;
        QDate today;
        StockDatePicker pickDate;
        std::function<void()> onChanged;
        std::function<void()> onRemove;
    };

    explicit PurchaseLineCard(Setup setup, QWidget* parent = nullptr);

private:
    void chooseProduct(int row);
    void refreshQuantityLabel();
    void pickExpiry();
    void pickManufactured();

    Setup m_setup;
    QComboBox* m_product = nullptr;
    QLabel* m_quantityLabel = nullptr;
    QLabel* m_packHint = nullptr;
    QLineEdit* m_quantity = nullptr;
    QLineEdit* m_cost = nullptr;
    QLineEdit* m_gstRate = nullptr;
    QLineEdit* m_selling = nullptr;
    QLineEdit* m_mrp = nullptr;
    QPushButton* m_expiry = nullptr;
    QPushButton* m_manufactured = nullptr;
};


}  // namespace morvane
