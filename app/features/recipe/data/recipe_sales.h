// The recipe side of a sale as the stock writer sees it: whether an item sells from a recipe, the
// shortage check of the "block" policy, and the posting that keeps a bill's ingredient stock in
// line with what the bill sells.
//
// A bill's recipe state lives only in its consumption documents and in its ingredient movements,
// whose notes end in "|ctx:" and the posting's context. The sale postings of one `align` write
// their movements first, as one change, and their documents last, so a posting cut short is
// completed by the next `align` under the same context, moving only what its movements do not hold yet; a
// context that already has a document belongs to a finished posting, and a new posting that repeats it (the
// same quantity sold again after a full reversal) takes the next free generation, "…#2".
#pragma once

#include <QList>
#include <QString>

#include "features/inventory/domain/recipe_sale_lookup.h"
#include "features/inventory/domain/recipe_sale_poster.h"
#include "features/recipe/domain/consumption_item.h"
#include "features/recipe/domain/recipe_doc.h"

namespace morvane {

class Clock;
class RecipeSettings;
class RecipeStore;

class RecipeSales final : public RecipeSaleLookup, public RecipeSalePoster {
public:
    // All three outlive this object.
    RecipeSales(RecipeStore& store, const RecipeSettings& settings, const Clock& clock);

    bool sellsFromRecipe(const QString& productId) const override;
    bool hasSaleRecipe(const QString& productId, const QString& note) const override;
    double postedMenuQty(const QString& billReference, const QString& productId) const override;
    bool recipesAtHand() const override;

    // Each ingredient's need is added up over the lines, so a bill that passes never runs short
    // while it is posted.
    std::optional<QString> shortageMessage(const QList<SaleStockLine>& lines) const override;
    std::expected<void, Failure> align(bool allowOversell, const PostStockMovements& post,
                                       const ReadBillMovements& movements, const QString& billReference,
                                       const QList<SaleStockLine>& lines) override;

private:
    class Run;

    RecipeStore& m_store;
    const RecipeSettings& m_settings;
    const Clock& m_clock;
};

}  // namespace morvane
