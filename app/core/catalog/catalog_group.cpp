/*
 * Converts catalogue groups and their choices between JSON documents and structs, and turns a
 * group into the modifier group a product holds. Reading goes through small field helpers that
 * replace missing, null or mistyped values with defaults instead of failing, and limits on prices
 * are left to later steps. toModifier filters and sorts the choices first and then resolves the
 * defaults against what is left. The last function issues ids from a counter shared by all
 * prefixes.
 */
#include "core/catalog/catalog_group.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/utils/clock.h"
#include "core/utils/json_text.h"

namespace morvane {

using nlohmann::ordered_json;

namespace {

// Null and absent are treated alike, so callers test one pointer. It points into the document and
// is valid only as long as that is.
const ordered_json* field(const ordered_json& document, const char* key) {
    if (!document.is_object()) return nullptr;
    const auto found = document.find(key);
    return found == document.end() || found->is_null() ? nullptr : &*found;
}

const ordered_json* eitherField(const ordered_json& document, const char* key, const char* alternative) {
    const ordered_json* value = field(document, key);
    return value ? value : field(document, alternative);
}

QString text(const ordered_json& document, const char* key) {
    const ordered_json* value = field(document, key);
    return value ? jsonValueText(*value) : QString();
}

// Cuts towards zero and holds the result to the range of int, since casting a double outside it is
// undefined: 2.9 gives 2, -2.9 gives -2 and 1e12 gives 2147483647. A number written as text, such
// as "3", gives 0.
int cutInteger(const ordered_json& document, const char* key) {
    const ordered_json* value = field(document, key);
    if (!value || !value->is_number()) return 0;
    return static_cast<int>(std::clamp(std::trunc(value->get<double>()), double(INT_MIN), double(INT_MAX)));
}

bool isTrue(const ordered_json* value) {
    return value && value->is_boolean() && value->get<bool>();
}

// Anything but a real false counts as true, so a document without the field reads as active.
// isTrue is its opposite, where a missing flag reads as off.
bool notFalse(const ordered_json* value) {
    return !(value && value->is_boolean() && !value->get<bool>());
}

}  // namespace

CatalogChoice CatalogChoice::fromJson(const ordered_json& document) {
    CatalogChoice choice;
    choice.id = text(document, "id");
    choice.name = text(document, "name").trimmed();
    choice.comment = text(document, "comment").trimmed();
    // A negative price is kept as read; toModifier raises it to 0.
    if (const ordered_json* price = field(document, "price"); price && price->is_number())
        choice.price = price->get<double>();
    choice.sort = cutInteger(document, "sort");
    choice.active = notFalse(field(document, "active"));
    return choice;
}

ordered_json CatalogChoice::toJson() const {
    return {{"id", id.toStdString()}, {"name", name.toStdString()},
            {"price", price},         {"comment", comment.toStdString()},
            {"sort", sort},           {"active", active}};
}

std::vector<CatalogChoice> CatalogGroup::ordered() const {
    std::vector<CatalogChoice> sorted = choices;
    // Sorts a copy, so the stored order of the choices, which toJson writes, is left alone.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CatalogChoice& a, const CatalogChoice& b) { return a.sort < b.sort; });
    return sorted;
}

ProductModifierGroup CatalogGroup::toModifier() const {
    ProductModifierGroup group{.id = id,
                               .label = name.trimmed(),
                               .required = required,
                               .kind = kind,
                               .sort = sort,
                               .min = min,
                               .max = max,
                               .multi = multi,
                               .allowQty = allowQty && kind == ModifierKind::addon};
    // An inactive group still returns its id, label and rules, which lets a product keep the link
    // while nothing can be picked.
    if (!active) return group;
    for (const CatalogChoice& choice : ordered()) {
        if (!choice.active || choice.name.trimmed().isEmpty()) continue;
        group.options.push_back({.id = choice.id,
                                 .name = choice.name.trimmed(),
                                 .price = std::max(choice.price, 0.0),
                                 .comment = choice.comment.trimmed(),
                                 .sort = choice.sort,
                                 .active = true});
    }
    // Defaults may be ids or names but leave here as names: with a choice "ch_5" called "Large",
    // both "ch_5" and "Large" give "Large". Only options that passed the filter above are
    // searched, so a default naming an inactive choice disappears.
    for (const QString& wanted : defaults)
        for (const ProductModifierChoice& choice : group.options)
            if (choice.id == wanted || choice.name == wanted) group.defaults << choice.name;
    return group;
}

CatalogGroup CatalogGroup::fromJson(const ordered_json& document) {
    CatalogGroup group;
    group.id = text(document, "id");
    // "label" is read only when "name" is absent or null; a name that is present but empty stays
    // empty.
    group.name = (field(document, "name") ? text(document, "name") : text(document, "label")).trimmed();
    // Any kind other than "addon", including none, leaves the group a variation.
    if (const ordered_json* kind = field(document, "kind");
        kind && jsonValueText(*kind) == QLatin1String("addon"))
        group.kind = ModifierKind::addon;
    group.sort = cutInteger(document, "sort");
    group.min = cutInteger(document, "min");
    group.max = cutInteger(document, "max");
    group.required = isTrue(field(document, "required"));
    group.multi = isTrue(field(document, "multi"));
    group.allowQty = isTrue(field(document, "allow_qty")) || isTrue(field(document, "allowQty"));
    group.active = notFalse(field(document, "active"));
    if (const ordered_json* defaults = field(document, "defaults"); defaults && defaults->is_array()) {
        for (const ordered_json& entry : *defaults) {
            // Entries are not checked against the choices here, so a default without a matching
            // choice is kept in the group.
            const QString name = jsonValueText(entry).trimmed();
            if (!name.isEmpty()) group.defaults << name;
        }
    }
    if (const ordered_json* choices = field(document, "choices"); choices && choices->is_array()) {
        for (const ordered_json& entry : *choices) {
            if (!entry.is_object()) continue;
            CatalogChoice choice = CatalogChoice::fromJson(entry);
            // A choice without id or name could be neither referred to nor shown, so it is dropped
            // while the rest of the group is kept.
            if (!choice.id.isEmpty() && !choice.name.isEmpty()) group.choices.push_back(std::move(choice));
        }
    }
    // A stamp that cannot be read as an integer becomes 0, the same as no stamp.
    if (const ordered_json* stamp = eitherField(document, "updated_at_ms", "updatedAtMs"))
        group.updatedAtMs = jsonInteger(*stamp).value_or(0);
    return group;
}

// Writes only the snake_case spellings, though fromJson accepts both for some keys. Choices go out
// in stored order, inactive ones included.
ordered_json CatalogGroup::toJson() const {
    ordered_json defaultIds = ordered_json::array();
    for (const QString& id : defaults) defaultIds.push_back(id.toStdString());
    ordered_json choiceDocs = ordered_json::array();
    for (const CatalogChoice& choice : choices) choiceDocs.push_back(choice.toJson());
    return {{"id", id.toStdString()},
            {"name", name.toStdString()},
            {"kind", kind == ModifierKind::addon ? "addon" : "variation"},
            {"sort", sort},
            {"min", min},
            {"max", max},
            {"required", required},
            {"multi", multi},
            {"allow_qty", allowQty},
            {"active", active},
            {"defaults", defaultIds},
            {"choices", choiceDocs},
            {"updated_at_ms", updatedAtMs},
            {"is_deleted", false}};
}

QString newCatalogId(const QString& prefix, const Clock& clock) {
    static std::int64_t lastIssued = 0;  // UI thread only
    // Takes the clock unless it has not passed the last id: with 1000 issued and the clock still
    // at 1000, the next is 1001. A clock set back also goes on counting upwards from the last id.
    lastIssued = std::max(clock.nowUs(), lastIssued + 1);
    return prefix + QLatin1Char('_') + QString::number(lastIssued);
}

}  // namespace morvane
