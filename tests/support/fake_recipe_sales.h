// The recipe subsystem as the stock ledger's tests script it: which items sell from recipes, what
// it already posted, its shortage answer, and what its alignment posts.
#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "features/inventory/domain/recipe_sale_lookup.h"
#include "features/inventory/domain/recipe_sale_poster.h"

namespace morvane::test {

class FakeRecipeSales final : public RecipeSaleLookup, public RecipeSalePoster {
public:
    struct AlignCall {
        bool allowOversell;
        QString billReference;
        QList<SaleStockLine> lines;
    };

    bool sellsFromRecipe(const QString& productId) const override { return recipeItems.contains(productId); }
    bool hasSaleRecipe(const QString& productId, const QString& note) const override {
        return recipeItems.contains(productId) || saleRecipes.contains({productId, note});
    }
    double postedMenuQty(const QString& billReference, const QString& productId) const override {
        const auto found = posted.find({billReference, productId});
        return found == posted.end() ? 0 : found->second;
    }
    std::optional<QString> shortageMessage(const QList<SaleStockLine>&) const override { return shortage; }
    std::expected<void, Failure> align(bool allowOversell, const PostStockMovements& post, const ReadBillMovements&,
                                       const QString& billReference, const QList<SaleStockLine>& lines) override {
        alignCalls.append({allowOversell, billReference, lines});
        if (!onAlign) return {};
        return onAlign(post);
    }

    QSet<QString> recipeItems;                        // sold from an active recipe, whatever the note
    QSet<std::pair<QString, QString>> saleRecipes;    // (product id, line note) with a sale recipe
    std::map<std::pair<QString, QString>, double> posted;  // (bill, product id) to posted quantity
    std::optional<QString> shortage;
    std::function<std::expected<void, Failure>(const PostStockMovements& post)> onAlign;
    QList<AlignCall> alignCalls;
};

}  // namespace morvane::test
