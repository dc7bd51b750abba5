// What the modifier sheet holds while it is open: the picks per group, the counts per pick and
// the free note, with the rules for picking, the chip texts, the price and the check before adding.
#pragma once

#include <QString>

#include "features/product/domain/modifier_quote.h"
#include "features/product/domain/product.h"

namespace morvane {

class ModifierSheetState final {
public:
    // Starts with each group's valid defaults, or the first choice of a required variation.
    ModifierSheetState(const Product& product, int quantity);

    const std::vector<ProductModifierGroup>& groups() const { return m_groups; }
    int quantity() const { return m_quantity; }
    const ModifierPicks& picks() const { return m_picks; }
    QStringList picksOf(const ProductModifierGroup& group) const { return m_picks.value(group.label); }
    int countOf(const ProductModifierGroup& group, const QString& name) const;
    void setNote(const QString& note) { m_note = note; }

    static bool isMultiPick(const ProductModifierGroup& group);
    static int minimumPicks(const ProductModifierGroup& group);
    // "Size *", "Toppings · up to 3".
    static QString groupTitle(const ProductModifierGroup& group);
    // "Cheese · extra  +₹20" for an addon, "Large  ₹250" for a variation, the name alone when free.
    static QString choiceLabel(const ProductModifierGroup& group, const ProductModifierChoice& choice);

    // A single pick replaces the group's; a multi pick toggles, within the group's limit.
    void toggle(const ProductModifierGroup& group, const QString& name);
    // Counts stay at 1 or more.
    void setCount(const ProductModifierGroup& group, const QString& name, int count);

    ModifierQuote quote() const;
    double lineTotal() const { return quote().unitPrice * m_quantity; }
    // The first group still short of its least picks; empty when the line may be added.
    QString firstMissingGroup() const;

private:
    std::vector<ProductModifierGroup> m_groups;
    double m_basePrice;
    int m_quantity;
    ModifierPicks m_picks;
    ModifierQuantities m_counts;
    QString m_note;
};

}  // namespace morvane
