#include "features/recipe/presentation/pages/recipe_reports_page.h"

#include <QLabel>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/widgets/choice_page_bar.h"
#include "core/widgets/list_card.h"
#include "core/widgets/scrolling_column.h"
#include "features/recipe/data/recipe_settings.h"
#include "features/recipe/data/recipe_store.h"
#include "features/recipe/presentation/recipe_reports.h"
#include "features/recipe/presentation/recipe_widgets.h"

namespace morvane {

namespace {

// The rows in a scrolling column, or the empty text in the middle.
QWidget* reportList(const QList<RecipeReportRow>& rows, const QString& emptyText, const QString& name,
                    QWidget* parent) {
    if (rows.isEmpty()) {
        auto* empty = new QLabel(emptyText, parent);
        empty->setObjectName(name + QStringLiteral("_empty"));
        empty->setAlignment(Qt::AlignCenter);
        return empty;
    }
    const ScrollingColumn scroll = scrollingColumn(parent, kRecipePageWidth, 8);
    QWidget* body = scroll.column->parentWidget();
    for (const RecipeReportRow& row : rows) {
        ListCard* card = recipeRow(row.title, row.subtitle, row.right, body);
        card->setObjectName(name + QStringLiteral("_row"));
        scroll.column->addWidget(card);
    }
    scroll.column->addStretch();
    scroll.scroll->setObjectName(name);
    return scroll.scroll;
}

}  // namespace

RecipeReportsPage::RecipeReportsPage(RecipeScreenServices services, QWidget* parent)
    : QWidget(parent), m_s(std::move(services)) {
    setObjectName(QStringLiteral("recipeReportsPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(
        new ChoicePageBar(QStringLiteral("Recipe reports"), [this] { m_s.navigation.popIfPossible(); }, this));
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("recipe_report_tabs"));
    tabs->tabBar()->setUsesScrollButtons(true);
    tabs->setDocumentMode(true);
    const RecipeReportInputs in{.store = m_s.store,
                                .recipes = m_s.store.recipes(),
                                .products = m_s.products(),
                                .targetFoodCostPercent = m_s.settings.targetFoodCostPercent()};
    const auto add = [&](const QString& label, const QList<RecipeReportRow>& rows, const QString& emptyText) {
        tabs->addTab(reportList(rows, emptyText, QStringLiteral("report_") + label.toLower(), tabs), label);
    };
    add(QStringLiteral("Cost"), recipeCostReport(in), QStringLiteral("No active recipes."));
    add(QStringLiteral("Consumption"), recipeConsumptionReport(in), QStringLiteral("No consumption yet."));
    add(QStringLiteral("Wastage"), recipeWastageReport(in, m_s.wastage()), QStringLiteral("No wastage yet."));
    add(QStringLiteral("Variance"), recipeVarianceReport(in), QStringLiteral("Enter a physical count to see variance."));
    add(QStringLiteral("Preparation"), recipePreparationReport(in), QStringLiteral("No preparation batches yet."));
    add(QStringLiteral("Menu"), recipeMenuReport(in, m_s.menuSales()), QStringLiteral("No menu recipes yet."));
    outer->addWidget(tabs, 1);
}

}  // namespace morvane
