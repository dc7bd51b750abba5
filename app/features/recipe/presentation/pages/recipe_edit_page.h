// The recipe editor ("/recipes/edit"): a recipe's name, type, menu item, variant and modifier,
// yield, shortage override and the ingredient lines of the version being edited, with what they
// cost against the menu item's price. It saves the lines as a new draft version, or saves and
// activates them; an existing recipe can also be archived, and a draft deleted.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

#include "features/recipe/domain/recipe_doc.h"
#include "features/recipe/presentation/recipe_screen_services.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace morvane {

class AppSwitch;
class PrimaryButton;

class RecipeEditPage final : public QWidget {
public:
    // Without a recipe the page creates one.
    RecipeEditPage(RecipeScreenServices services, std::optional<RecipeDoc> editing, QWidget* parent = nullptr);

    // The version whose lines open: the last draft, else the active one, else the last one.
    static std::optional<RecipeVersion> editingVersion(const std::optional<RecipeDoc>& recipe);

private:
    struct DraftLine {
        QString ingredientId;
        QString quantity;
        QString unit;
        QString wastage;
        bool expand = false;
    };

    QList<Product> products() const;  // by name, case aside
    QList<RecipeLine> lines() const;  // those with an ingredient, as numbers
    RecipeDoc recipeWith(QList<RecipeVersion> versions, std::int64_t nowMs, double yieldQty) const;
    std::optional<QString> problem(const QList<RecipeLine>& lines) const;
    void refreshLines();
    void refreshCost();
    QWidget* lineEditor(int index, const QList<Product>& products);
    void save(bool activate);
    void archive();
    void removeDraft();

    RecipeScreenServices m_s;
    std::optional<RecipeDoc> m_editing;
    QList<DraftLine> m_lines;
    QLineEdit* m_name;
    QComboBox* m_type;
    QComboBox* m_menu;
    QLineEdit* m_variant;
    QLineEdit* m_modifier;
    QLineEdit* m_yield;
    QComboBox* m_yieldUnit;
    AppSwitch* m_override;
    QVBoxLayout* m_lineBox;
    QVBoxLayout* m_costBox;
    QLabel* m_error;
    PrimaryButton* m_activate;
    QPushButton* m_saveDraft;
};

}  // namespace morvane
