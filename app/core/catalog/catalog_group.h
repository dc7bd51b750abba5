// A catalogue group: a modifier group the shop keeps once and links to many products, and its
// document form, which the box "settings" holds and the sync carries.
#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

#include "features/product/domain/product_modifier_group.h"

namespace morvane {

class Clock;

struct CatalogChoice {
    QString id{};  // "ch_" and a time, from newCatalogId
    QString name{};
    double price = 0;  // not below 0 once saved
    QString comment{};
    int sort = 0;  // order within the group
    bool active = true;

    // Tolerant: a number where one is expected, else 0; "active" is false only for false.
    static CatalogChoice fromJson(const nlohmann::ordered_json& document);
    // "id", "name", "price" (always a real), "comment", "sort", "active", in this order.
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const CatalogChoice&, const CatalogChoice&) = default;
};

struct CatalogGroup {
    QString id{};  // "grp_" and a time, from newCatalogId
    QString name{};
    ModifierKind kind = ModifierKind::variation;
    int sort = 0;  // order among the groups
    int min = 0;   // least picks
    int max = 0;   // most picks; 0 means no limit
    bool required = false;
    bool multi = false;
    bool allowQty = false;   // only an addon group keeps it
    bool active = true;      // an inactive group offers its linked products no choices
    QStringList defaults{};  // choice ids picked in advance (names are accepted too)
    std::vector<CatalogChoice> choices{};
    std::int64_t updatedAtMs = 0;

    // The choices by sort; equal sorts keep their stored order.
    std::vector<CatalogChoice> ordered() const;
    // The copy a linking product holds: the active, named choices, none for an inactive group.
    ProductModifierGroup toModifier() const;

    // Reads snake_case and the camelCase spellings the server may send; odd values read as
    // their defaults, so one damaged document never costs the others.
    static CatalogGroup fromJson(const nlohmann::ordered_json& document);
    // The stored document of a live group ("is_deleted" false), keys in their fixed order.
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const CatalogGroup&, const CatalogGroup&) = default;
};

// `prefix`, "_" and the clock's time in microseconds. An id is never handed out twice in one run,
// even when the clock has not moved on (a group's choices are made in one go).
QString newCatalogId(const QString& prefix, const Clock& clock);

}  // namespace morvane
