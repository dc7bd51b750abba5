// Wastage ("/recipes/wastage"): a quantity of one product spoiled or lost, with a reason, leaves
// stock as a wastage movement and is kept in the recipe audit.
#pragma once

#include <QWidget>

#include "features/recipe/presentation/recipe_screen_services.h"

class QComboBox;
class QLineEdit;

namespace morvane {

class PrimaryButton;

class RecipeWastagePage final : public QWidget {
public:
    explicit RecipeWastagePage(RecipeScreenServices services, QWidget* parent = nullptr);

private:
    void save();

    RecipeScreenServices m_s;
    QComboBox* m_product;
    QLineEdit* m_quantity;
    QComboBox* m_reason;
    QLineEdit* m_notes;
    PrimaryButton* m_record;
};

}  // namespace morvane
