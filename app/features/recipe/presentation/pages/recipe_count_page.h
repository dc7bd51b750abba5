// The physical stock count ("/recipes/count"): staff enter what they counted of each ingredient;
// the count is stored, and on request each ingredient's stock is corrected to it.
#pragma once

#include <QHash>
#include <QWidget>

#include "features/recipe/domain/recipe_doc.h"
#include "features/recipe/presentation/recipe_screen_services.h"

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace morvane {

class PrimaryButton;

class RecipeCountPage final : public QWidget {
public:
    explicit RecipeCountPage(RecipeScreenServices services, QWidget* parent = nullptr);

    // The ingredients of every recipe version and the products of preparations, by name; every
    // product when no recipe names one.
    static QList<Product> productsToCount(const QList<RecipeDoc>& recipes, const QList<Product>& products);

private:
    void save(bool adjust);
    void setBusy(bool busy);

    RecipeScreenServices m_s;
    QHash<QString, QLineEdit*> m_counted;  // by product id
    QPushButton* m_saveCount;
    PrimaryButton* m_adjust;
};

}  // namespace morvane
