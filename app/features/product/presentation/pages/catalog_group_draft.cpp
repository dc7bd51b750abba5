/*
 * Turns a stored modifier group into editable text and back. `of` fills a draft from a group or
 * with the starting values for a new one, the row and default edits change it in place, and
 * `toGroup` checks it and builds a separate group, leaving the draft as it was. Defaults refer to
 * choices by id, so a row keeps its id from load to save.
 */
#include "features/product/presentation/pages/catalog_group_draft.h"

#include <algorithm>

#include "features/product/presentation/widgets/choice_price_text.h"

namespace morvane {

namespace {

// Blank text, other non-numbers and values beyond int all give 0, so a cleared number field saves
// as 0 instead of stopping the save.
int wholeOr0(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

CatalogChoiceDraft emptyRow(const Clock& clock) {
    return {.id = newCatalogId(QStringLiteral("ch"), clock)};
}

}  // namespace

CatalogGroupDraft CatalogGroupDraft::of(ModifierKind kind, const std::optional<CatalogGroup>& group,
                                        const Clock& clock) {
    CatalogGroupDraft draft;
    draft.kind = kind;
    draft.edited = group;
    const bool variation = kind == ModifierKind::variation;
    if (group) {
        draft.name = group->name;
        draft.sort = QString::number(group->sort);
        draft.min = QString::number(group->min);
        draft.max = QString::number(group->max);
        draft.required = group->required;
        draft.multi = group->multi;
        draft.allowQty = group->allowQty;
        draft.defaults = group->defaults;
        for (const CatalogChoice& choice : group->ordered())
            draft.choices.push_back(
                {choice.id, choice.name, choicePriceText(choice.price), choice.comment, choice.active});
    } else {
        // A new variant group starts as a required single pick, a new add-on group as an optional
        // pick of several.
        draft.required = variation;
        draft.multi = !variation;
    }
    // Also covers a stored group without choices, so the editor has a row to type in either way.
    if (draft.choices.empty()) draft.addChoice(clock);
    return draft;
}

void CatalogGroupDraft::addChoice(const Clock& clock) {
    choices.push_back(emptyRow(clock));
}

void CatalogGroupDraft::removeChoice(int row, const Clock& clock) {
    // The id must be read before the erase, which destroys the row. `row` must be a valid index;
    // it is not checked here.
    defaults.removeAll(choices[static_cast<std::size_t>(row)].id);
    choices.erase(choices.begin() + row);
    if (choices.empty()) addChoice(clock);
}

void CatalogGroupDraft::setDefault(const QString& choiceId, bool ticked) {
    if (!ticked) {
        defaults.removeAll(choiceId);
        return;
    }
    if (!multi) defaults.clear();
    if (!defaults.contains(choiceId)) defaults.append(choiceId);
}

std::variant<QString, CatalogGroup> CatalogGroupDraft::toGroup(const Clock& clock) const {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("Enter a group name");
    CatalogGroup group;
    for (int row = 0; row < static_cast<int>(choices.size()); ++row) {
        const CatalogChoiceDraft& draft = choices[static_cast<std::size_t>(row)];
        if (draft.name.trimmed().isEmpty()) continue;
        group.choices.push_back({.id = draft.id,
                                 .name = draft.name.trimmed(),
                                 .price = typedChoicePrice(draft.price),
                                 .comment = draft.comment.trimmed(),
                                 .sort = row,
                                 .active = draft.active});
    }
    if (group.choices.empty()) return QStringLiteral("Add at least one choice");
    // Keeping the id of an edited group makes the save an update of that group, not a second one.
    group.id = edited ? edited->id : newCatalogId(QStringLiteral("grp"), clock);
    group.name = trimmed;
    group.kind = kind;
    group.sort = wholeOr0(sort);
    group.min = wholeOr0(min);
    group.max = wholeOr0(max);
    group.required = required;
    group.multi = multi;
    group.allowQty = allowQty;
    // The draft has no on/off field, so an edited group keeps its stored state.
    group.active = edited ? edited->active : true;
    // A default whose row was left out as blank is dropped, so the group's defaults name only
    // choices it contains.
    for (const QString& id : defaults)
        if (std::any_of(group.choices.begin(), group.choices.end(), [&](const CatalogChoice& c) { return c.id == id; }))
            group.defaults.append(id);
    group.updatedAtMs = 0;
    return group;
}

}  // namespace morvane
