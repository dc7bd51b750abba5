// The preparation batch screen ("/recipes/batch"): records that a batch of a prepared product was
// made, taking its recipe's ingredients out of stock and the made quantity into it, and lists the
// latest batches.
#pragma once

#include <QDateTime>
#include <QWidget>

#include "features/recipe/presentation/recipe_screen_services.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace morvane {

class PrimaryButton;
struct RecipeDoc;

class RecipeBatchPage final : public QWidget {
public:
    explicit RecipeBatchPage(RecipeScreenServices services, QWidget* parent = nullptr);

private:
    QList<RecipeDoc> preparations() const;
    void fillRecent();
    void pickExpiry();
    void create();

    RecipeScreenServices m_s;
    QDateTime m_expiry;
    QComboBox* m_recipe;
    QLineEdit* m_actual;
    QLineEdit* m_expected;
    QLineEdit* m_notes;
    QPushButton* m_expiryButton;
    QVBoxLayout* m_recent;
    PrimaryButton* m_create;
};

}  // namespace morvane
