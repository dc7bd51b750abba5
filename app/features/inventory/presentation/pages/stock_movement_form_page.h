// The one form on which a person records a manual stock movement of one kind for one product,
// with a live preview of the stock after it. Its checks of amounts are the stock writer's; the
// form refuses only a missing product, and a role that lost the right since the form opened.
#pragma once

#include <QDate>
#include <QWidget>

#include <memory>
#include <optional>

#include "core/navigation/page_navigation.h"
#include "core/utils/timer_source.h"
#include "features/inventory/domain/stock_movement_type.h"
#include "features/inventory/presentation/bloc/inventory_state.h"
#include "features/inventory/presentation/widgets/stock_date_picker.h"
#include "features/inventory/presentation/widgets/stock_permissions.h"
#include "features/product/domain/product.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace morvane {

class Clock;
class InventoryBloc;
class PrimaryButton;
class ProductBloc;

class StockMovementFormPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSearchDelayMs = 180;
    static constexpr int kPickerRows = 12;

    struct Setup {
        StockMovementType type;
        std::optional<Product> product;  // chosen in advance
        InventoryBloc& inventory;        // both outlive the page
        ProductBloc& products;
        bool batches = false;  // the shop keeps batch and expiry lots
        TimerSource& timers;
        const Clock& clock;
        StockDatePicker pickDate;
        StockPermissions permissions;
        PageNavigation navigation;
    };

    explicit StockMovementFormPage(Setup setup, QWidget* parent = nullptr);
    ~StockMovementFormPage() override;
    Q_DISABLE_COPY_MOVE(StockMovementFormPage)

    // The preview line as shown; empty while none shows.
    QString previewText() const;

private:
    bool showsLotFields() const;
    void buildForm(QVBoxLayout* column);
    void buildPicker();
    void refreshChosen();
    void refreshPreview();
    void scheduleSearch();
    void choose(const Product& product);
    void pickManufactured();
    void pickExpiry();
    void submit();
    void onInventoryState();

    Setup m_setup;
    std::optional<Product> m_chosen;
    QString m_query;  // trimmed, lower case
    std::unique_ptr<TimerSource::Pending> m_searchTimer;
    std::optional<QDate> m_manufactured;
    std::optional<QDate> m_expiry;
    InventoryStatus m_lastStatus;

    QLineEdit* m_search = nullptr;
    QPushButton* m_clearSearch = nullptr;
    QWidget* m_chosenCard = nullptr;
    QLabel* m_chosenName = nullptr;
    QLabel* m_chosenLine = nullptr;
    QWidget* m_picker = nullptr;
    QVBoxLayout* m_pickerRows = nullptr;
    QLineEdit* m_quantity = nullptr;
    QLineEdit* m_newStock = nullptr;
    QLabel* m_packHelp = nullptr;
    QLabel* m_preview = nullptr;
    QLineEdit* m_price = nullptr;
    QLineEdit* m_supplier = nullptr;
    QLineEdit* m_reference = nullptr;
    QPlainTextEdit* m_note = nullptr;
    QLineEdit* m_batch = nullptr;
    QPushButton* m_mfgButton = nullptr;
    QPushButton* m_expiryButton = nullptr;
    QLineEdit* m_selling = nullptr;
    QLineEdit* m_mrp = nullptr;
    PrimaryButton* m_save = nullptr;
};

}  // namespace morvane
