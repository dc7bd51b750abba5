// The shop's modules beside the main tabs, as the More tab and the side navigation list them:
// which a shop sees follows its business profile, which a user may open follows the role.
#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

#include "core/auth/app_permission.h"
#include "core/business/business_profile.h"

namespace morvane {

struct MoreItem {
    QString label;     // English; shown through t
    QString subtitle;  // English; shown through t
    QString icon;      // a symbol drawn in the emoji font
    QRgb colour;       // the module's own colour
    QString route;     // pushed on a tap; lights the entry in the side navigation
    std::optional<AppPermission> permission{};  // checked at the tap
    QString key{};     // the view key; empty: derived from the label

    // The key, or "more_" and the label in lower case with blanks as "_" ("more_low_stock").
    QString viewKey() const;

    friend bool operator==(const MoreItem&, const MoreItem&) = default;
};

// In the fixed order of the module list; computed afresh, nothing stored.
QList<MoreItem> counterMoreItems(const BusinessProfile& profile, bool publicMenuLinkSaved);

}  // namespace morvane
