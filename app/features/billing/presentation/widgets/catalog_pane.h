// The desktop terminal's catalogue: a list of categories with the in-stock switch beside a grid
// of item tiles. It shows the search's answers while there is a search, else the chosen category;
// an empty catalogue offers a custom item instead.
#pragma once

#include <QList>
#include <QWidget>

#include <functional>
#include <vector>

#include "core/utils/value_notifier.h"
#include "features/billing/presentation/widgets/catalog_selection.h"
#include "features/billing/presentation/widgets/desktop_pos_terminal_inputs.h"

class QAbstractButton;
class QStackedWidget;
class QVBoxLayout;

namespace morvane {

class BillingBloc;
class CatalogGrid;
class ProductBloc;

struct CatalogPaneSetup {
    const DesktopPosTerminalInputs& inputs;  // the terminal's; outlives the pane
    ProductBloc& products;
    BillingBloc& billing;
    const RecipeSaleLookup& recipes;
    std::function<bool()> tracksStock;
    std::function<bool()> allowOversell;
    std::function<QWidget*(bool banner)> menuSnapHint;  // may be empty
    bool inStockOnly = false;  // the start's choice
};

class CatalogPane final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCategoryWidth = 176;

    explicit CatalogPane(CatalogPaneSetup setup, QWidget* parent = nullptr);
    ~CatalogPane() override;

    const CatalogChoice& choice() const { return m_choice; }
    CatalogGrid* grid() const { return m_grid; }
    // Refreshes what is shown from the query, the catalogue and the filters.
    void refresh();

private:
    QAbstractButton* categoryEntry(const QString& label, const QString& key, bool selected);
    void rebuildCategories();
    void choose(const QString& category);
    void followCart();

    CatalogPaneSetup m_setup;
    CatalogChoice m_choice;
    QWidget* m_categories;
    QWidget* m_categoryDivider;
    QVBoxLayout* m_categoryList;
    QStackedWidget* m_pages;
    CatalogGrid* m_grid;
    QList<CartItem> m_shownCart;
    ValueNotifier<QString>::ListenerId m_queryListener = 0;
    ValueNotifier<int>::ListenerId m_catalogListener = 0;
};

}  // namespace morvane
