// What the variant and add-on group editor holds while the user types, and the group a save
// hands to the store.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

#include "core/catalog/catalog_group.h"

namespace morvane {

class Clock;

// One choice row as typed.
struct CatalogChoiceDraft {
    QString id{};
    QString name{};
    QString price{};
    QString comment{};
    bool active = true;

    friend bool operator==(const CatalogChoiceDraft&, const CatalogChoiceDraft&) = default;
};

struct CatalogGroupDraft {
    ModifierKind kind = ModifierKind::variation;
    std::optional<CatalogGroup> edited{};  // none for a new group
    QString name{};
    QString sort = QStringLiteral("0");
    QString min = QStringLiteral("0");
    QString max = QStringLiteral("0");
    bool required = false;
    bool multi = false;
    bool allowQty = false;
    QStringList defaults{};
    std::vector<CatalogChoiceDraft> choices{};

    // The editor's start for `group`, or for a new group of `kind`: one empty row when there is
    // no choice; new ids from `clock`.
    static CatalogGroupDraft of(ModifierKind kind, const std::optional<CatalogGroup>& group, const Clock& clock);

    // A new empty, active row.
    void addChoice(const Clock& clock);
    // The row and its default go; the last row is replaced by an empty one.
    void removeChoice(int row, const Clock& clock);
    // Ticking one clears the others while only one may be picked.
    void setDefault(const QString& choiceId, bool ticked);

    // The group to store, or the warning that stops the save ("Enter a group name", "Add at least
    // one choice"). Blank rows are left out but count for the rows' sort numbers.
    std::variant<QString, CatalogGroup> toGroup(const Clock& clock) const;

    friend bool operator==(const CatalogGroupDraft&, const CatalogGroupDraft&) = default;
};

}  // namespace morvane
