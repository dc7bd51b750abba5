// The recipe reports ("/recipes/reports"): cost, consumption, wastage, variance, preparation and
// menu, each on its own tab. A tab's report is worked out the first time the tab is shown and
// kept while the screen stays open: the opening reads only what the cost tab needs, and years of
// wastage or of sales are read only by someone who asks for them.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "features/recipe/presentation/recipe_reports.h"
#include "features/recipe/presentation/recipe_screen_services.h"

class QTabWidget;

namespace morvane {

class RecipeReportsPage final : public QWidget {
public:
    explicit RecipeReportsPage(RecipeScreenServices services, QWidget* parent = nullptr);

private:
    struct Tab {
        QString name;  // of its list, "report_cost"
        QString emptyText;
        std::function<QList<RecipeReportRow>()> rows;
        bool made = false;
    };

    void showReport(int index);

    RecipeScreenServices m_s;
    RecipeReportInputs m_in;
    QTabWidget* m_tabs = nullptr;
    std::vector<Tab> m_reports;  // by tab index
};

}  // namespace morvane
