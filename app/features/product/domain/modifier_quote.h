// Pricing a line from the modifier picks made at the counter, and the check for missing picks.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

#include "features/product/domain/product_modifier_group.h"

namespace morvane {

struct ModifierQuote {
    double unitPrice = 0;  // after the picks, rounded to 2 decimals
    QString label{};       // the line's note: group parts and the free note, joined by " · "
    bool priced = false;   // a picked choice carries a price; only then is unitPrice the line's price

    friend bool operator==(const ModifierQuote&, const ModifierQuote&) = default;
};

// Choice names picked per group label, in the order picked.
using ModifierPicks = QMap<QString, QStringList>;
// Counts per group label and choice name; an absent count is 1.
using ModifierQuantities = QMap<QString, QMap<QString, int>>;

// The highest priced variation pick sets the unit price (the first one replaces the base price even
// when lower); priced addon picks add price × count. Picks that name no choice, or an inactive
// one, add nothing to the price or the note.
ModifierQuote priceModifiers(const QString& note, const std::vector<ProductModifierGroup>& groups,
                             const ModifierQuantities& quantities, const ModifierPicks& picks,
                             double basePrice);

// Labels of the groups, in group order, with fewer valid picks than they need.
QStringList missingModifierPicks(const std::vector<ProductModifierGroup>& groups, const ModifierPicks& picks);

}  // namespace morvane
