// The hub of the recipe feature ("/recipes"): the food-cost dashboard, shortcuts to batches,
// reports, wastage and counts, the shortage policy and food-cost target, and the recipes, searched
// and filtered, or under "Missing recipe" the sellable items and whether each has a recipe.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <any>
#include <optional>
#include <utility>
#include <vector>

#include "features/recipe/domain/recipe_explosion.h"
#include "features/recipe/presentation/recipe_screen_services.h"

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace morvane {

class AppSelectChip;
class FlowLayout;
class ListCard;

class RecipeHomePage final : public QWidget {
public:
    explicit RecipeHomePage(RecipeScreenServices services, QWidget* parent = nullptr);

    // Reads every store afresh and redraws the figures, the settings' policy and the list.
    void rebuild();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // A recipe of the list with what the filters and the search read of it, gathered at each
    // rebuild, so that a keystroke or a chip only shows and hides the tiles made then.
    struct ListedRecipe {
        RecipeStatus status = RecipeStatus::draft;
        std::optional<double> cost{};     // of its active version; none without one
        double selling = 0;               // the price of its menu item; 0 when there is none
        bool noIngredients = false;       // its reference version is missing or has no lines
        QString name{};                   // lower-cased, as are the texts below
        QStringList itemTexts{};          // name, SKU and barcode of each product of its menu item
        QStringList ingredientNames{};    // of the products its reference version's lines name
        ListCard* tile = nullptr;
    };

    // The filter chips and the list alone: what a keystroke in the search or a chip changes. The
    // figures, which read the day's consumption and wastage, wait for the next rebuild.
    void refreshList();
    bool matches(const ListedRecipe& recipe) const;
    std::optional<RecipeCost> cost(const RecipeDoc& recipe, const QList<RecipeDoc>& recipes) const;
    void fillDashboard(const QList<RecipeDoc>& recipes, const QList<Product>& products);
    void fillTiles(const QList<RecipeDoc>& recipes);
    void fillMissing();
    QWidget* settingsCard();
    void openGuarded(const QString& route, AppPermission permission);
    void open(const QString& route, std::any extra = {});

    RecipeScreenServices m_s;
    QString m_search;
    QString m_filter = QStringLiteral("all");
    FlowLayout* m_dashboard = nullptr;
    std::vector<std::pair<QString, AppSelectChip*>> m_filterChips;  // by filter key
    QWidget* m_tileHost = nullptr;  // holds the tiles alone
    QVBoxLayout* m_tiles = nullptr;
    QVBoxLayout* m_missing = nullptr;  // the rows under "Missing recipe", made for each search
    // As read at the last rebuild: the products in store order, the menu items of active recipes,
    // and the recipes by name.
    QList<Product> m_products;
    QSet<QString> m_menu;
    std::vector<ListedRecipe> m_listed;
    QComboBox* m_policy = nullptr;
    QLineEdit* m_target = nullptr;
    QWidget* m_create = nullptr;
};

}  // namespace morvane
