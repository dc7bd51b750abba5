// The recipe reports ("/recipes/reports"): cost, consumption, wastage, variance, preparation and
// menu, each on its own tab, computed when the screen opens.
#pragma once

#include <QWidget>

#include "features/recipe/presentation/recipe_screen_services.h"

namespace morvane {

class RecipeReportsPage final : public QWidget {
public:
    explicit RecipeReportsPage(RecipeScreenServices services, QWidget* parent = nullptr);

private:
    RecipeScreenServices m_s;
};

}  // namespace morvane
