// The rights the stock screens check again when a person acts, since a screen can stay open across
// a change of role (a counter PIN switch) after the route let it in.
#pragma once

#include <QString>

#include <functional>

#include "core/auth/app_permission.h"

class QWidget;

namespace morvane {

struct StockPermissions {
    std::function<bool(AppPermission)> can;
    std::function<QString(AppPermission)> deniedMessage;

    // True when the role has `permission`; otherwise shows the refusal titled "Access denied".
    bool allows(QWidget* context, AppPermission permission) const;

    // The signed-in role's rights, read at every check.
    static StockPermissions current();
};

}  // namespace morvane
