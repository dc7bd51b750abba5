// What the stock ledger asks of the recipe subsystem about the items of a sale.
#pragma once

#include <QString>

namespace morvane {

class RecipeSaleLookup {
public:
    virtual ~RecipeSaleLookup() = default;

    // The item has an active sale recipe without a modifier key: its ingredients leave stock
    // through the recipe poster, and its own stock is not checked.
    virtual bool sellsFromRecipe(const QString& productId) const = 0;
    // Some sale recipe is picked for the item sold with this line note.
    virtual bool hasSaleRecipe(const QString& productId, const QString& note) const = 0;
    // How much of the item the recipe subsystem has already posted consumption for on the bill.
    virtual double postedMenuQty(const QString& billReference, const QString& productId) const = 0;
    // The answers above come without a wait: not while the recipes are still being found after an
    // update, when they would hold the caller until they are.
    virtual bool recipesAtHand() const { return true; }
};

}  // namespace morvane
