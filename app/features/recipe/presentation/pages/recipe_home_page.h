// The hub of the recipe feature ("/recipes"): the food-cost dashboard, shortcuts to batches,
// reports, wastage and counts, the shortage policy and food-cost target, and the recipes, searched
// and filtered, or under "Missing recipe" the sellable items and whether each has a recipe.
#pragma once

#include <QString>
#include <QWidget>

#include <any>
#include <optional>

#include "features/recipe/domain/recipe_explosion.h"
#include "features/recipe/presentation/recipe_screen_services.h"

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace morvane {

class FlowLayout;

class RecipeHomePage final : public QWidget {
public:
    explicit RecipeHomePage(RecipeScreenServices services, QWidget* parent = nullptr);

    // Reads every store afresh and redraws the figures, the settings' policy and the list.
    void rebuild();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The filter chips and the list alone: what a keystroke in the search or a chip changes. The
    // figures, which read the day's consumption and wastage, wait for the next rebuild.
    void refreshList();
    bool matches(const RecipeDoc& recipe, const QList<RecipeDoc>& recipes, const QList<Product>& products) const;
    std::optional<RecipeCost> cost(const RecipeDoc& recipe, const QList<RecipeDoc>& recipes) const;
    void fillDashboard(const QList<RecipeDoc>& recipes, const QList<Product>& products);
    void fillList(const QList<RecipeDoc>& recipes, const QList<Product>& products);
    void fillMissing(const QList<RecipeDoc>& recipes, const QList<Product>& products);
    QWidget* settingsCard();
    void openGuarded(const QString& route, AppPermission permission);
    void open(const QString& route, std::any extra = {});

    RecipeScreenServices m_s;
    QString m_search;
    QString m_filter = QStringLiteral("all");
    FlowLayout* m_dashboard = nullptr;
    FlowLayout* m_filters = nullptr;
    QVBoxLayout* m_list = nullptr;
    QComboBox* m_policy = nullptr;
    QLineEdit* m_target = nullptr;
    QWidget* m_create = nullptr;
};

}  // namespace morvane
