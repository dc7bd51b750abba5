// Every product that is low or out of stock, most negative first, with a quick way to add stock to
// one of them and a way on to a purchase entry. The list follows the product list state.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "core/navigation/page_navigation.h"
#include "core/sync/pull_to_refresh.h"
#include "features/inventory/presentation/widgets/stock_permissions.h"
#include "features/product/domain/product.h"
#include "features/product/presentation/bloc/product_state.h"

class QStackedWidget;
class QVBoxLayout;

namespace morvane {

class InventoryBloc;
class LowStockAddDialog;
class ProductBloc;

class LowStockPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 112;
    static constexpr int kEndSpace = 88;  // the floating button never covers the last row

    struct Setup {
        ProductBloc& products;     // both outlive the page
        InventoryBloc& inventory;
        std::function<bool()> tracksStock;
        StockPermissions permissions;
        PageNavigation navigation;
        PullToRefreshServices refresh{};  // a pull on the list or the healthy message
    };

    explicit LowStockPage(Setup setup, QWidget* parent = nullptr);
    ~LowStockPage() override;
    Q_DISABLE_COPY_MOVE(LowStockPage)

    // Low (above 0, at most the effective reorder level) or out (0 or less), inactive ones too,
    // by stock ascending; empty while stock is not tracked.
    static std::vector<Product> selectLowStock(const ProductState& state, bool tracksStock);

    // The dialog of the add-stock flow while it is open.
    LowStockAddDialog* openDialog() const;

private:
    void rebuild();
    void addStock(const Product& product);
    void restock();

    Setup m_setup;
    QStackedWidget* m_body = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

}  // namespace morvane
