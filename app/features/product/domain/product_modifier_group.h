// Modifier groups of a product: the choices picked when it is sold (variations set the price,
// addons add to it), and their JSON form inside Product::modifiersJson.
#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace morvane {

// Stored by name: "variation", "addon".
enum class ModifierKind { variation, addon };

struct ProductModifierChoice {
    QString id{};        // empty for choices typed on the product; a catalogue choice's id otherwise
    QString name{};      // trimmed; picks name a choice by it
    double price = 0;    // variation: the unit price it sets; addon: the amount added per unit
    QString comment{};   // trimmed; shown in brackets after the name
    int sort = 0;        // display order within the group
    bool active = true;  // false hides it from sale

    // The name, then the comment in brackets when there is one.
    QString noteLabel() const;

    // `entry` is a choice object, or a bare name in the older form. `position` in its list is the
    // default sort. None when a "sort" is not a number: the whole document is then unreadable.
    static std::optional<ProductModifierChoice> fromJson(const nlohmann::ordered_json& entry, int position,
                                                         double fallbackPrice = 0);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const ProductModifierChoice&, const ProductModifierChoice&) = default;
};

struct ProductModifierGroup {
    QString id{};     // empty for the product's own group; the catalogue group's id when linked
    QString label{};  // the title, and the key of the group in picks, counts and note texts
    std::vector<ProductModifierChoice> options{};  // all choices, active or not, in stored order
    bool required = false;
    ModifierKind kind = ModifierKind::variation;
    int sort = 0;                 // order among the product's groups
    int min = 0;                  // least picks; below 0 counts as 0
    int max = 0;                  // most picks; below 1 means no limit
    std::optional<bool> multi{};  // unset leaves it to the kind
    bool allowQty = false;        // an addon choice may be counted more than once
    QStringList defaults{};       // names picked in advance

    // Active choices with a name, by sort (equal sorts keep stored order).
    std::vector<ProductModifierChoice> sellable() const;
    int maximumPicks() const;
    // The first choice of that exact name, active or not; nullptr when there is none.
    const ProductModifierChoice* option(const QString& name) const;

    // None when the group object cannot be read whole (see parseModifiersJson).
    static std::optional<ProductModifierGroup> fromJson(const nlohmann::ordered_json& object);
    // Writes only the sellable choices, in the older "choices"/"prices" form as well.
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const ProductModifierGroup&, const ProductModifierGroup&) = default;
};

// The groups with a label and a sellable choice, by sort. Text that cannot be read whole (not
// JSON, a label that is not text, a list field that is not a list, a sort, min or max that is not
// a number) gives no groups: the product then sells without modifiers. Never fails.
std::vector<ProductModifierGroup> parseModifiersJson(const QString& text);
// The JSON array of the groups; the empty text for no groups.
QString encodeModifiersJson(const std::vector<ProductModifierGroup>& groups);

}  // namespace morvane
