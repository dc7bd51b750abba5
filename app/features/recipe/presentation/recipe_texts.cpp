/*
 * Writes a quantity as text, the number first and its unit after.
 */
#include "features/recipe/presentation/recipe_texts.h"

#include "core/utils/money_text.h"
#include "features/recipe/domain/recipe_engine.h"
#include "features/recipe/domain/uom.h"

namespace morvane {

QString recipeQty(const QString& unit, double quantity) {
    // The unit takes its canonical form: 3.5 with KGS reads 3.5 kg.
    return RecipeEngine::numberText(Uom::roundQty(quantity)) + u' ' + Uom::canon(unit);
}

}  // namespace morvane
