/*
 * Works out which recipe versions a sold menu item uses, what stock they take, what they cost and
 * how much of earlier sales to give back. A sale goes from selection to the explosion, which
 * merges all lines into one item per ingredient in stock units; a batch enters the same explosion
 * with its version already chosen. Shortages read an explosion's result, while a reversal scales
 * items recorded earlier. Costing walks the lines separately but selects nested recipes the same
 * way. Recipes and the ingredient lookup come in as arguments, and skipped lines are reported as
 * warnings.
 */
#include "features/recipe/domain/recipe_engine.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "features/recipe/domain/uom.h"

namespace morvane {

namespace {

QString trimmedLower(const QString& text) { return text.trimmed().toLower(); }
// Whether the text trims to nothing, without the trimmed copy: a sale asks it of every recipe of
// the menu, and nearly all of them hold no modifier key.
bool isBlank(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}
// Turns a wanted quantity into passes of the recipe: 3 sold from a yield of 2 is 1.5 passes. A
// yield of zero or less counts as 1, which avoids dividing by zero.
double perYield(double qty, double yieldQty) { return qty / (yieldQty > 0 ? yieldQty : 1.0); }

// The words that, right before a key, say the line goes without it.
bool negates(const QString& word) {
    return word == QLatin1String("no") || word == QLatin1String("without") || word == QLatin1String("not");
}

// The accumulator of one explosion: one item per ingredient, in the order each was first added.
struct Accumulator {
    QList<ConsumptionItem> items;
    std::map<QString, qsizetype> at;
    QList<ExplosionSnapshot> snapshot;
    QStringList warnings;
};

// Adds one version's lines to the shared accumulator, scaled to the passes needed, and calls
// itself for lines that expand into another recipe. The chain holds the recipe ids on the path
// down to here; the caller must put the version's own recipe in it.
void explodeVersion(const RecipeVersion& version, double scale, QSet<QString> chain, const QList<RecipeDoc>& recipes,
                    const IngredientLookup& ingredient, Accumulator& acc) {
    for (const RecipeLine& line : version.ingredients) {
        if (line.quantity <= 0) {
            acc.warnings << QStringLiteral("Skipped a zero or negative quantity");
            continue;
        }
        // A line of 50 g with 10 percent wastage at scale 2 needs 110 g.
        const double need = (line.wastagePercent / 100.0 + 1.0) * scale * line.quantity;
        if (line.expand) {
            // The empty note matches no variant or modifier key, so at most the plain base recipe
            // comes back.
            const QList<RecipePick> picks = RecipeEngine::selectForSale(line.ingredientId, {}, recipes);
            if (picks.isEmpty()) {
                acc.warnings << QStringLiteral("Combo component has no active recipe");
            } else if (chain.contains(picks.first().recipe.id)) {
                acc.warnings << QStringLiteral("Skipped a recipe cycle");
            } else {
                const RecipePick& pick = picks.first();
                // Each branch gets its own copy, so sibling lines may expand the same recipe,
                // while one that leads back to a recipe above it is skipped: A to B to A stops at
                // the second A.
                QSet<QString> nested = chain;
                nested.insert(pick.recipe.id);
                // The need counts units of the nested item, without unit conversion, so it is
                // divided by that recipe's yield: 2 from a yield of 4 is half a pass.
                explodeVersion(pick.version, perYield(need, pick.recipe.yieldQty), nested, recipes, ingredient, acc);
            }
            continue;
        }
        const std::optional<IngredientSnap> product = ingredient(line.ingredientId);
        if (!product) {
            acc.warnings << QStringLiteral("Unknown ingredient");
            continue;
        }
        const std::optional<double> converted = Uom::convert(line.unit, product->unit, need);
        if (!converted) {
            acc.warnings << QStringLiteral("Cannot convert %1 from %2 to %3").arg(product->name, line.unit, product->unit);
            continue;
        }
        const double n = Uom::roundQty(*converted);
        const double unitCost = product->unitCost > 0 ? product->unitCost : 0.0;
        acc.snapshot.append({.ingredientId = product->ingredientId,
                             .quantity = line.quantity,
                             .unit = Uom::canon(line.unit),
                             .wastagePercent = line.wastagePercent,
                             .stockUnit = Uom::canon(product->unit),
                             .menuScale = scale});
        // Each line's cost is rounded to hundredths before it is added: 0.11 kg at 250 gives 2750
        // here, or 27.50.
        const double paise = std::round(n * unitCost * 100.0);
        // The size before the append is the index the new item will get; for an ingredient already
        // present the offered value is ignored and its old slot returned.
        auto [slot, fresh] = acc.at.try_emplace(product->ingredientId, acc.items.size());
        if (fresh) acc.items.append({.ingredientId = product->ingredientId});
        ConsumptionItem& item = acc.items[slot->second];
        item.qty = Uom::roundQty(item.qty + n);
        item.cost = UomQty::money(item.cost + paise / 100.0);
        item.unit = product->unit;
        item.unitCost = unitCost;
    }
}

}  // namespace

// Looks for the key anywhere in the note without regard to case, moving on past negated places. In
// "no sugar, extra sugar" the first "sugar" follows "no" and is passed over; the second follows
// "extra" and gives true.
bool RecipeEngine::noteHasKey(const QString& note, const QString& key) {
    const QString wanted = trimmedLower(key);
    if (wanted.isEmpty()) return false;
    const QString lower = note.toLower();
    static const QRegularExpression nonWord(QStringLiteral("[^a-z0-9]+"));
    // Each place the key stands counts unless the word right before it negates it.
    for (qsizetype from = lower.indexOf(wanted); from >= 0; from = lower.indexOf(wanted, from + 1)) {
        const QStringList before = lower.left(from).split(nonWord, Qt::SkipEmptyParts);
        const bool wordStart = from == 0 || nonWord.match(lower.mid(from - 1, 1)).hasMatch();
        if (!(wordStart && !before.isEmpty() && negates(before.last()))) return true;
    }
    return false;
}

// Returns at most one base recipe, placed first, then the matching modifier recipes in list order.
// The order matters: the explosion takes its recipe id from the first pick.
QList<RecipePick> RecipeEngine::selectForSale(const QString& menuItemId, const QString& note,
                                              const QList<RecipeDoc>& recipes,
                                              const std::optional<QString>& pinVersionId) {
    QList<RecipePick> picks;
    const RecipeDoc* base = nullptr;
    const RecipeDoc* fallback = nullptr;
    for (const RecipeDoc& recipe : recipes) {
        // The menu item first: it rules out nearly every recipe of the menu without a trimmed copy.
        if (recipe.menuItemId != menuItemId || recipe.status != RecipeStatus::active ||
            recipe.recipeType == RecipeType::preparation || !isBlank(recipe.modifierKey))
            continue;
        const QString variant = recipe.variantKey.trimmed();
        // Among the variants the note holds, the longest key wins and a tie keeps the earlier
        // recipe: "half plate" beats "half". The first recipe without a variant is kept for when
        // none matches.
        if (variant.isEmpty()) {
            if (!fallback) fallback = &recipe;
        } else if (noteHasKey(note, variant) && (!base || variant.size() > base->variantKey.trimmed().size())) {
            base = &recipe;
        }
    }
    if (!base) base = fallback;
    if (base) {
        std::optional<RecipeVersion> version;
        // A pinned id may name a version of any status; an id this recipe does not hold falls back
        // to the active version.
        if (pinVersionId && !pinVersionId->isEmpty()) version = base->versionById(*pinVersionId);
        if (!version) version = base->activeVersion();
        if (version) picks.append({*base, *version});
    }
    for (const RecipeDoc& recipe : recipes) {
        if (!recipe.explodesOnSale() || isBlank(recipe.modifierKey) || !noteHasKey(note, recipe.modifierKey.trimmed()))
            continue;
        if (!recipe.menuItemId.isEmpty() && recipe.menuItemId != menuItemId) continue;
        if (const std::optional<RecipeVersion> version = recipe.activeVersion()) picks.append({recipe, *version});
    }
    return picks;
}

// The picks feed one accumulator, so an ingredient used by both the base and a modifier ends up as
// one item. When no recipe matches, the result is empty and carries no warning.
Explosion RecipeEngine::explodeSale(const QString& menuItemId, const QString& note, const QList<RecipeDoc>& recipes,
                                    double menuQty, const IngredientLookup& ingredient,
                                    const std::optional<QString>& pinVersionId) {
    if (menuQty <= 0) return {.warnings = {QStringLiteral("Quantity must be greater than 0")}};
    const QList<RecipePick> picks = selectForSale(menuItemId, note, recipes, pinVersionId);
    if (picks.isEmpty()) return {};
    Accumulator acc;
    for (const RecipePick& pick : picks)
        explodeVersion(pick.version, perYield(menuQty, pick.recipe.yieldQty), {pick.recipe.id}, recipes, ingredient, acc);
    Explosion out{.recipeId = picks.first().recipe.id, .recipeVersionId = picks.first().version.id,
                  .snapshot = acc.snapshot, .warnings = acc.warnings};
    for (const ConsumptionItem& item : acc.items) {
        if (item.qty > Uom::kZero) out.items.append(item);
    }
    return out;
}

// Explodes the preparation's active version directly, since selection for a sale leaves
// preparations out.
Explosion RecipeEngine::explodeBatch(const RecipeDoc& preparation, const QList<RecipeDoc>& recipes, double batchQty,
                                     const IngredientLookup& ingredient) {
    const std::optional<RecipeVersion> version = preparation.activeVersion();
    if (!version) return {.warnings = {QStringLiteral("Recipe has no active version")}};
    if (batchQty <= 0) return {.warnings = {QStringLiteral("Quantity must be greater than 0")}};
    Accumulator acc;
    explodeVersion(*version, perYield(batchQty, preparation.yieldQty), {preparation.id}, recipes, ingredient, acc);
    return {.items = acc.items, .recipeId = preparation.id, .recipeVersionId = version->id,
            .snapshot = acc.snapshot, .warnings = acc.warnings};
}

QStringList RecipeEngine::shortages(const Explosion& explosion, const IngredientLookup& ingredient) {
    QStringList out;
    for (const ConsumptionItem& item : explosion.items) {
        const std::optional<IngredientSnap> product = ingredient(item.ingredientId);
        // The item is already in the product's stock unit, so the two compare directly; the
        // tolerance keeps rounding noise from counting as a shortage. Unknown products are passed
        // over.
        if (product && item.qty > product->stock + Uom::kZero)
            out << QStringLiteral("%1: need %2 %3, stock %4")
                       .arg(product->name, numberText(item.qty), product->unit, numberText(product->stock));
    }
    return out;
}

// Spreads the quantity over the open sales, those with exactly this note first, each group in the
// order given. Reversing 4 against a sale of 3 with 1 already reversed and a sale of 5 takes 2
// from each. Whatever the sales cannot cover is left out of the plan.
QList<PlannedReversal> RecipeEngine::planReversal(const QString& note, const QList<OpenRecipeSale>& sales,
                                                  double menuQty) {
    QList<OpenRecipeSale> ordered;
    for (const OpenRecipeSale& sale : sales)
        if (sale.note == note) ordered.append(sale);
    for (const OpenRecipeSale& sale : sales)
        if (sale.note != note) ordered.append(sale);
    QList<PlannedReversal> plan;
    double left = menuQty;
    for (const OpenRecipeSale& sale : ordered) {
        if (left <= Uom::kZero) break;
        const double open = sale.menuQty - sale.alreadyReversed;
        if (open <= Uom::kZero) continue;
        const double take = std::min(open, left);
        // The share is of the sale's whole quantity, not of its open part: taking 2 from a sale of
        // 3 scales its items by two thirds.
        const double ratio = sale.menuQty > 0 ? take / sale.menuQty : 0.0;
        plan.append({scaleItems(sale.items, ratio), Uom::roundQty(take), sale.id});
        left -= take;
    }
    return plan;
}

// Scales the recorded cost itself instead of pricing the quantity again, so later price changes do
// not enter. A ratio of zero or less gives an empty list.
QList<ConsumptionItem> RecipeEngine::scaleItems(const QList<ConsumptionItem>& items, double ratio) {
    QList<ConsumptionItem> out;
    if (ratio <= 0) return out;
    for (const ConsumptionItem& item : items) {
        const double qty = item.qty * ratio;
        if (qty <= Uom::kZero) continue;
        out.append({.ingredientId = item.ingredientId, .qty = Uom::roundQty(qty), .unit = item.unit,
                    .unitCost = item.unitCost, .cost = UomQty::money(item.cost * ratio)});
    }
    return out;
}

QString RecipeEngine::contextQty(double quantity) { return QString::number(quantity, 'f', 3); }

QString RecipeEngine::saleContextId(const QString& billReference, const QString& menuItemId, double postedBefore,
                                    double postedAfter) {
    // Built from the arguments alone, so the same posting gives the same text, such as
    // "SALE:B1:dish-1:0.000:2.000".
    return QStringLiteral("SALE:%1:%2:%3:%4")
        .arg(billReference, menuItemId, contextQty(postedBefore), contextQty(postedAfter));
}

QString RecipeEngine::numberText(double value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    QString text = QString::fromLatin1(buffer, end - buffer);
    // The shortest text of a whole number has no point, so 3 becomes "3.0"; text with an exponent,
    // nan or inf stays as it is.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')) &&
        !text.contains(QLatin1Char('i')))
        text += QStringLiteral(".0");
    return text;
}

namespace {

// Prices one pass of a version, with the chain stopping cycles as in the explosion. Each line's
// amount is rounded to money before it is summed, and a line that cannot be priced is left out
// with a warning.
RecipeCost costWithChain(const RecipeDoc& recipe, const QList<RecipeDoc>& recipes, const RecipeVersion& version,
                         const IngredientLookup& ingredient, const QSet<QString>& chain) {
    RecipeCost out;
    double total = 0.0;
    for (const RecipeLine& line : version.ingredients) {
        if (line.quantity <= 0) {
            out.warnings << QStringLiteral("Skipped a zero or negative quantity");
            continue;
        }
        if (line.wastagePercent < 0 || line.wastagePercent >= 100) {
            out.warnings << QStringLiteral("Skipped %1: wastage must be under 100%").arg(line.ingredientId);
            continue;
        }
        const double need = (line.wastagePercent / 100.0 + 1.0) * line.quantity;
        if (line.expand) {
            const QList<RecipePick> picks = RecipeEngine::selectForSale(line.ingredientId, {}, recipes);
            if (picks.isEmpty()) {
                out.warnings << QStringLiteral("Combo component %1 has no active recipe").arg(line.ingredientId);
                continue;
            }
            const RecipePick& pick = picks.first();
            if (chain.contains(pick.recipe.id)) {
                out.warnings << QStringLiteral("Skipped a recipe cycle at %1").arg(pick.recipe.name);
                continue;
            }
            QSet<QString> nested = chain;
            nested.insert(pick.recipe.id);
            const RecipeCost inner = costWithChain(pick.recipe, recipes, pick.version, ingredient, nested);
            out.warnings << inner.warnings;
            total += UomQty::money(inner.costPerYield * need);
            continue;
        }
        const std::optional<IngredientSnap> product = ingredient(line.ingredientId);
        if (!product) {
            out.warnings << QStringLiteral("Unknown ingredient %1").arg(line.ingredientId);
            continue;
        }
        if (!product->active) out.warnings << QStringLiteral("%1 is inactive").arg(product->name);
        const std::optional<double> converted = Uom::convert(line.unit, product->unit, need);
        if (!converted) {
            out.warnings << QStringLiteral("Cannot convert %1 %2 of %3 into %4")
                                .arg(RecipeEngine::numberText(line.quantity), line.unit, product->name, product->unit);
            continue;
        }
        total += UomQty::money(Uom::roundQty(*converted) * (product->unitCost > 0 ? product->unitCost : 0.0));
    }
    out.cost = UomQty::money(total);
    // A cost of 90 over a yield of 4 gives 22.50; with a yield of zero or close to it, the cost of
    // the whole pass is used undivided.
    out.costPerYield = UomQty::money(recipe.yieldQty > Uom::kZero ? total / recipe.yieldQty : total);
    return out;
}

}  // namespace

RecipeCost RecipeEngine::costOf(const RecipeDoc& recipe, const QList<RecipeDoc>& recipes, const RecipeVersion& version,
                                const IngredientLookup& ingredient) {
    return costWithChain(recipe, recipes, version, ingredient, {recipe.id});
}

}  // namespace morvane
