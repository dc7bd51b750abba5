// The recipe side of sales for a build without the recipe subsystem: no item sells from a
// recipe, so nothing is posted for ingredients and no shortage is ever found.
#pragma once

#include "features/inventory/domain/recipe_sale_lookup.h"
#include "features/inventory/domain/recipe_sale_poster.h"

namespace morvane {

class RecipeFreeSales final : public RecipeSaleLookup, public RecipeSalePoster {
public:
    bool sellsFromRecipe(const QString&) const override { return false; }
    bool hasSaleRecipe(const QString&, const QString&) const override { return false; }
    double postedMenuQty(const QString&, const QString&) const override { return 0; }
    std::optional<QString> shortageMessage(const QList<SaleStockLine>&) const override { return std::nullopt; }
    std::expected<void, Failure> align(bool, const PostStockMovement&, const QString&,
                                       const QList<SaleStockLine>&) override {
        return {};
    }
};

}  // namespace morvane
