/*
 * Fills each report tab on demand, from inputs gathered once in the constructor and a row function
 * kept for the tab. The constructor adds empty tabs and opens the first; showReport later runs a
 * tab's function the first time the tab is chosen. The rows go to reportList, which gives either a
 * centred text or a scrolling column, and addRows fills that column in slices through the event
 * loop. Recipes, products and the target stay as they were at opening, while wastage and sales are
 * read when their tab is first shown.
 */
#include "features/recipe/presentation/pages/recipe_reports_page.h"

#include <QLabel>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "core/widgets/choice_page_bar.h"
#include "core/widgets/list_card.h"
#include "core/widgets/scrolling_column.h"
#include "features/recipe/data/recipe_settings.h"
#include "features/recipe/data/recipe_store.h"
#include "features/recipe/presentation/recipe_reports.h"
#include "features/recipe/presentation/recipe_widgets.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// A long report shows its first screenful at once and the rest a slice per turn of the event
// loop, so the screen opens, and stays live, while hundreds of rows come in.
constexpr qsizetype kRowsAtOnce = 24;
constexpr qsizetype kRowsPerTurn = 48;

// Adds the rows from `from` on before the stretch that closes the column, the next slice later.
void addRows(std::shared_ptr<const QList<RecipeReportRow>> rows, qsizetype from, QVBoxLayout* column,
             const QString& name) {
    // Parent of the cards and also the timer's context: when the tab's content is destroyed, a
    // pending slice is dropped with it, so the raw column pointer is not used afterwards.
    QWidget* body = column->parentWidget();
    // With 100 rows the slices end at 24, 72 and 100, so the list is complete after two further
    // turns.
    const qsizetype to = std::min(rows->size(), from + (from == 0 ? kRowsAtOnce : kRowsPerTurn));
    for (qsizetype i = from; i < to; ++i) {
        const RecipeReportRow& row = rows->at(i);
        ListCard* card = recipeRow(row.title, row.subtitle, row.right, body);
        card->setObjectName(name + QStringLiteral("_row"));
        // The last item is the stretch, so inserting before it keeps the rows in order and packed
        // at the top.
        column->insertWidget(column->count() - 1, card);
    }
    // The rows are shared, so each turn passes on a pointer and not a copy of the whole list. No
    // timer is set once the last row is in.
    if (to < rows->size())
        QTimer::singleShot(0, body, [rows = std::move(rows), to, column, name] { addRows(rows, to, column, name); });
}

// The rows in a scrolling column, or the empty text in the middle.
QWidget* reportList(QList<RecipeReportRow> rows, const QString& emptyText, const QString& name, QWidget* parent) {
    if (rows.isEmpty()) {
        auto* empty = new QLabel(emptyText, parent);
        empty->setObjectName(name + QStringLiteral("_empty"));
        empty->setAlignment(Qt::AlignCenter);
        return empty;
    }
    const ScrollingColumn scroll = scrollingColumn(parent, kRecipePageWidth, 8);
    // Must be in place before the first slice, because addRows counts on the column's last item
    // being the stretch.
    scroll.column->addStretch();
    scroll.scroll->setObjectName(name);
    addRows(std::make_shared<const QList<RecipeReportRow>>(std::move(rows)), 0, scroll.column, name);
    return scroll.scroll;
}

}  // namespace

// The inputs are read from m_s and not from the parameter, which has been moved from by then. This
// relies on m_s being declared before m_in.
RecipeReportsPage::RecipeReportsPage(RecipeScreenServices services, QWidget* parent)
    : QWidget(parent),
      m_s(std::move(services)),
      m_in{.store = m_s.store,
           .recipes = m_s.store.recipes(),
           .products = m_s.products(),
           .targetFoodCostPercent = m_s.settings.targetFoodCostPercent()} {
    setObjectName(QStringLiteral("recipeReportsPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(
        new ChoicePageBar(t(QStringLiteral("Recipe reports")), [this] { m_s.navigation.popIfPossible(); }, this));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("recipe_report_tabs"));
    m_tabs->tabBar()->setUsesScrollButtons(true);
    m_tabs->setDocumentMode(true);
    // Adds the tab and its entry in m_reports together, so one index serves both. The page stays
    // an empty place with a layout, and the row function is stored without being run.
    const auto add = [this](const QString& label, const QString& emptyText, std::function<QList<RecipeReportRow>()> rows) {
        auto* place = new QWidget(m_tabs);
        auto* layout = new QVBoxLayout(place);
        layout->setContentsMargins(0, 0, 0, 0);
        m_tabs->addTab(place, label);
        m_reports.push_back({QStringLiteral("report_") + label.toLower(), emptyText, std::move(rows)});
    };
    add(t(QStringLiteral("Cost")), QStringLiteral("No active recipes."), [this] { return recipeCostReport(m_in); });
    add(t(QStringLiteral("Consumption")), QStringLiteral("No consumption yet."), [this] { return recipeConsumptionReport(m_in); });
    // The wastage is fetched inside the function, so opening the screen does not read it. The menu
    // sales below are treated the same way.
    add(t(QStringLiteral("Wastage")), QStringLiteral("No wastage yet."), [this] { return recipeWastageReport(m_in, m_s.wastage()); });
    add(t(QStringLiteral("Variance")), QStringLiteral("Enter a physical count to see variance."),
        [this] { return recipeVarianceReport(m_in); });
    add(t(QStringLiteral("Preparation")), QStringLiteral("No preparation batches yet."),
        [this] { return recipePreparationReport(m_in); });
    add(t(QStringLiteral("Menu")), QStringLiteral("No menu recipes yet."), [this] { return recipeMenuReport(m_in, m_s.menuSales()); });
    outer->addWidget(m_tabs, 1);
    // Called by hand because the tab widget already made its first tab current while the tabs were
    // being added, before the signal was connected.
    showReport(0);  // the first view
    connect(m_tabs, &QTabWidget::currentChanged, this, &RecipeReportsPage::showReport);
}

void RecipeReportsPage::showReport(int index) {
    // The index is -1 when no tab is current, so the sign is tested before the cast to an unsigned
    // type. A report made once is kept, an empty one included.
    if (index < 0 || std::size_t(index) >= m_reports.size() || m_reports[index].made) return;
    Tab& tab = m_reports[index];
    tab.made = true;
    QWidget* place = m_tabs->widget(index);
    place->layout()->addWidget(reportList(tab.rows(), tab.emptyText, tab.name, place));
}

}  // namespace morvane
