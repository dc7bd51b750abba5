// What a stock posting (a sale's save, a void's reversal) reads that the one-time makings after
// an update may still be finding: the stock movements' lists and the recipes' held documents.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/data/stowbox_database.h"
#include "core/data/walks_wait.h"
#include "features/inventory/data/movement_box.h"
#include "features/recipe/data/recipe_store.h"

namespace morvane {

class StockPostingReads final {
public:
    // `recipes` outlives this.
    explicit StockPostingReads(const RecipeStore& recipes) : m_recipes(recipes) {}

    // Goes on, on the screen thread, once both walks have handed their finds over, with the
    // screen thread free meanwhile; at once, with no turn of the event loop, when none runs.
    QCoro::Task<> untilTheyStand() const {
        std::vector<std::function<void()>> waits;
        if (const std::shared_ptr<MovementBox::Making> making = StowboxDatabase::stockMovementBox().making())
            waits.push_back(waitForFinds(making->lists));
        waits.push_back(m_recipes.heldWait());
        return afterWalks(std::move(waits));
    }

private:
    const RecipeStore& m_recipes;
};

}  // namespace morvane
