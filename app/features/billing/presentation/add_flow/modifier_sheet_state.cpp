/*
 * Turns a product's modifier groups into starting picks, changes them as chips are pressed, and
 * passes picks, counts and note to priceModifiers and missingModifierPicks. Picks and counts sit
 * in two maps keyed by the group's label, so two groups with the same label would share them.
 * Nothing computed is kept: each quote is worked out afresh from the current state.
 */
#include "features/billing/presentation/add_flow/modifier_sheet_state.h"

#include <algorithm>

#include "core/utils/money_text.h"

namespace morvane {
namespace {

bool isSellable(const ProductModifierGroup& group, const QString& name) {
    const std::vector<ProductModifierChoice> sellable = group.sellable();
    return std::ranges::any_of(sellable, [&name](const ProductModifierChoice& c) { return c.name == name; });
}

}  // namespace

ModifierSheetState::ModifierSheetState(const Product& product, int quantity)
    : m_groups(product.modifiers()), m_basePrice(product.price), m_quantity(quantity) {
    for (const ProductModifierGroup& group : m_groups) {
        QStringList valid;
        for (const QString& name : group.defaults) {
            if (isSellable(group, name)) valid.append(name);
        }
        const std::vector<ProductModifierChoice> sellable = group.sellable();
        if (!valid.isEmpty()) {
            // Cut after unsellable names have dropped out, so a dead default does not use up a
            // place under the limit.
            m_picks[group.label] = isMultiPick(group) ? valid.mid(0, group.maximumPicks()) : valid.mid(0, 1);
        } else if (group.required && group.kind == ModifierKind::variation && !sellable.empty()) {
            // A required addon gets no such pick and is reported by firstMissingGroup until one is
            // made.
            m_picks[group.label] = QStringList{sellable.front().name};
        }
    }
}

int ModifierSheetState::countOf(const ProductModifierGroup& group, const QString& name) const {
    // A choice without a stored count is 1, so picking need not write one.
    return m_counts.value(group.label).value(name, 1);
}

bool ModifierSheetState::isMultiPick(const ProductModifierGroup& group) {
    // An explicit setting wins; without one, addons take several picks and variations a single
    // one.
    return group.multi.value_or(group.kind == ModifierKind::addon);
}

int ModifierSheetState::minimumPicks(const ProductModifierGroup& group) {
    // A required group with min 0 still needs one pick, and a negative min counts as 0.
    return std::max(group.required ? 1 : 0, group.min);
}

QString ModifierSheetState::groupTitle(const ProductModifierGroup& group) {
    QString title = group.label;
    if (minimumPicks(group) > 0) title += QStringLiteral(" *");
    if (isMultiPick(group) && group.max > 0) title += QStringLiteral(" \u00b7 up to %1").arg(group.maximumPicks());
    return title;
}

QString ModifierSheetState::choiceLabel(const ProductModifierGroup& group, const ProductModifierChoice& choice) {
    QString label = choice.name;
    const QString comment = choice.comment.trimmed();
    if (!comment.isEmpty()) label += QStringLiteral(" \u00b7 ") + comment;
    if (choice.price <= 0.0001) return label;
    const QString sign = group.kind == ModifierKind::addon ? QStringLiteral("  +\u20b9") : QStringLiteral("  \u20b9");
    return label + sign + groupedAmountText(choice.price, 0);
}

void ModifierSheetState::toggle(const ProductModifierGroup& group, const QString& name) {
    if (!isMultiPick(group)) {
        // Pressing the picked choice again keeps it, so a single-pick group cannot be emptied.
        m_picks[group.label] = QStringList{name};
        return;
    }
    QStringList& picked = m_picks[group.label];
    if (picked.contains(name)) {
        picked.removeAll(name);
        // Otherwise picking it again would bring back the old count.
        m_counts[group.label].remove(name);
    } else if (picked.size() < group.maximumPicks()) {
        picked.append(name);
    }
}

void ModifierSheetState::setCount(const ProductModifierGroup& group, const QString& name, int count) {
    m_counts[group.label][name] = std::max(1, count);
}

ModifierQuote ModifierSheetState::quote() const {
    return priceModifiers(m_note, m_groups, m_counts, m_picks, m_basePrice);
}

QString ModifierSheetState::firstMissingGroup() const {
    const QStringList missing = missingModifierPicks(m_groups, m_picks);
    return missing.isEmpty() ? QString() : missing.front();
}

}  // namespace morvane
