// The screen on which a waiter takes one table's order: the menu by tab or search, quick entry
// such as "2*101", the table's lines, sending the new items to the kitchen, and the way to the
// bill. On desktops the lines stand in a side pane; on narrow screens in a bottom bar.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "core/navigation/page_navigation.h"
#include "features/restaurant/data/recent_orders_store.h"
#include "features/restaurant/presentation/order/table_order_controller.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace morvane {

class BillingBloc;
class KotOperations;
class ManagerPinGate;
class ProductBloc;
class ProductModifierSheet;
class RecipeSaleLookup;
class RestaurantBloc;
class RunTicker;
class ShopBloc;
class TableOrderBridge;
class TableRunTimer;

class FastTableOrderPage final : public QWidget {
    Q_OBJECT

public:
    // Everything borrowed outlives the page.
    struct Services {
        BillingBloc& billing;
        RestaurantBloc& restaurant;
        ProductBloc& products;
        ShopBloc& shop;
        TableOrderBridge& bridge;
        KotOperations& kot;
        ManagerPinGate& managerPin;
        RunTicker& ticker;  // the beat of the order's running time
        ProductModifierSheet& modifierSheet;
        RecentOrdersStore recent;
        std::function<bool()> tracksStock;
        const RecipeSaleLookup& recipes;  // which items are made from a recipe at the sale
        std::function<bool()> mayBill;  // the role may bill, or waiters may
        std::function<void()> itemClick;
        PageNavigation navigation;
    };

    static constexpr int kSearchPauseMs = 160;

    explicit FastTableOrderPage(Services services, QWidget* parent = nullptr);
    ~FastTableOrderPage() override;

    TableOrderController& controller() { return *m_controller; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void rebuildMenu();
    void refreshOrder();
    void refreshHeader();
    void showProducts();
    // The narrow summary's sheet of lines; nothing while the table has none.
    void showTableLines();

    Services m_services;
    std::unique_ptr<BillingBlocCart> m_cart;
    std::unique_ptr<TableOrderController> m_controller;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::optional<bool> m_desktop;
    QTimer* m_searchPause;
    QWidget* m_body = nullptr;
    QLineEdit* m_search = nullptr;
    QListWidget* m_grid = nullptr;
    QWidget* m_tabs = nullptr;
    QWidget* m_lines = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    TableRunTimer* m_timer = nullptr;
    QPushButton* m_kotHistory = nullptr;  // shown once the table has kitchen tickets
    QLabel* m_summary = nullptr;
    QLabel* m_total = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_kotButton = nullptr;
    QPushButton* m_billButton = nullptr;
    QLabel* m_empty = nullptr;
};

}  // namespace morvane
