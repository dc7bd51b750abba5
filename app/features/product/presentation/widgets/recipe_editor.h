// The ingredients of a product: which other products one unit of it uses up, and how much of
// each. It shows the list the form hands it and hands every change back as a new list.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "features/product/domain/product.h"
#include "features/product/domain/recipe_use.h"

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace morvane {

class ProductBloc;

class RecipeEditor final : public QWidget {
    Q_OBJECT

public:
    // `products` outlives the editor; its list is what can be picked (never `productId` itself).
    RecipeEditor(QString productId, std::vector<RecipeUse> uses, ProductBloc& products,
                 std::function<void(std::vector<RecipeUse>)> onChanged, QWidget* parent = nullptr);

    // The list as the form keeps it now.
    void setUses(std::vector<RecipeUse> uses);
    // Every product but the one edited, by name ignoring case.
    static std::vector<Product> candidatesOf(const std::vector<Product>& products, const QString& productId);
    // 1 shows as "1.0", 0.25 as "0.25".
    static QString quantityText(double qty);

private:
    // The products that can be picked, sorted once per change of the list and only when needed.
    const std::vector<Product>& candidates();
    void rebuild();
    void changeItem(int row, const QString& productId);
    void changeQuantity(int row, const QString& text);
    void remove(int row);
    void append();

    QString m_productId;
    std::vector<RecipeUse> m_uses;
    ProductBloc& m_products;
    std::function<void(std::vector<RecipeUse>)> m_onChanged;
    std::optional<std::vector<Product>> m_candidates;  // none: to be sorted again
    QStringList m_shownIds;  // the product id of each row as its widgets were made
    QVBoxLayout* m_rows;
    QPushButton* m_add;
};

}  // namespace morvane
