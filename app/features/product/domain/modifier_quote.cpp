// Modifier pricing.
#include "features/product/domain/modifier_quote.h"

#include <algorithm>

#include "core/utils/number_text.h"

namespace morvane {

namespace {

// Prices at or below this are free choices.
constexpr double kPricedAbove = 0.0001;

}  // namespace

// Works in two passes over the same groups. Variations settle the unit price first and addons then
// add to it, so an addon listed before a variation is still counted. The base price stays as the
// starting point unless an active variation pick carries a price.
ModifierQuote priceModifiers(const QString& note, const std::vector<ProductModifierGroup>& groups,
                             const ModifierQuantities& quantities, const ModifierPicks& picks,
                             double basePrice) {
    double unitPrice = basePrice;
    bool priced = false;
    bool variationSet = false;
    QStringList parts;

    for (const ProductModifierGroup& group : groups) {
        if (group.kind != ModifierKind::variation) continue;
        QStringList labels;
        double highest = 0;
        bool anyPriced = false;
        for (const QString& name : picks.value(group.label)) {
            const ProductModifierChoice* choice = group.option(name);
            if (!choice || !choice->active) continue;
            labels << choice->noteLabel();
            if (choice->price > kPricedAbove) {
                highest = anyPriced ? std::max(highest, choice->price) : choice->price;
                anyPriced = true;
            }
        }
        // A group whose picks are all unknown or inactive must leave no bare "Size: " in the note.
        if (labels.isEmpty()) continue;
        if (anyPriced) {
            priced = true;
            // variationSet tells the base price apart from a price set by an earlier group. With a
            // base of 100, Thin at 50 gives 50 and a later Stuffed at 120 lifts it to 120. Without
            // the flag, Thin would lose to the base and the line would stay at 100.
            if (!variationSet || highest > unitPrice) unitPrice = highest;
            variationSet = true;
        }
        parts << group.label + QStringLiteral(": ") + labels.join(QStringLiteral(", "));
    }

    for (const ProductModifierGroup& group : groups) {
        if (group.kind != ModifierKind::addon) continue;
        QStringList texts;
        double sum = 0;
        const QMap<QString, int> counts = quantities.value(group.label);
        for (const QString& name : picks.value(group.label)) {
            const ProductModifierChoice* choice = group.option(name);
            if (!choice || !choice->active) continue;
            // An absent count reads as 1 through the default, and a stored 0 or negative count is
            // raised to 1, so a picked addon is charged at least once.
            const int count = std::max(counts.value(name, 1), 1);
            QString text = choice->noteLabel();
            if (count >= 2) text += QStringLiteral(" x") + QString::number(count);
            texts << text;
            if (choice->price > kPricedAbove) {
                priced = true;
                sum += choice->price * count;
            }
        }
        if (!texts.isEmpty()) parts << group.label + QStringLiteral(": ") + texts.join(QStringLiteral(", "));
        unitPrice += sum;
    }

    const QString freeNote = note.trimmed();
    if (!freeNote.isEmpty()) parts << freeNote;
    // Rounded once, after all sums, so that binary noise from prices such as 0.1 and 0.2 does not
    // reach the quote, whose equality compares doubles exactly.
    return {.unitPrice = roundHalfAwayFromZero(unitPrice, 2),
            .label = parts.join(QStringLiteral(" \u00b7 ")),
            .priced = priced};
}

QStringList missingModifierPicks(const std::vector<ProductModifierGroup>& groups,
                                 const ModifierPicks& picks) {
    QStringList missing;
    for (const ProductModifierGroup& group : groups) {
        const QStringList names = picks.value(group.label);
        // A name that matches no choice still counts: only a pick of an inactive choice is void.
        const auto valid = std::count_if(names.begin(), names.end(), [&](const QString& name) {
            const ProductModifierChoice* choice = group.option(name);
            return !choice || choice->active;
        });
        // A negative min is treated as 0, and required lifts the need to at least 1. So min 0 with
        // required needs 1, min 2 needs 2 either way, and an optional group with min -1 needs 0
        // and cannot be reported.
        const int needed = std::max(std::max(group.min, 0), group.required ? 1 : 0);
        if (valid < needed) missing << group.label;
    }
    return missing;
}

}  // namespace morvane
