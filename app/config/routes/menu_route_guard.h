// Which of the locations the counter's menus offer under a permission the signed-in role may open:
// the menus offer them only under that permission, and a typed or deep-linked location must be no
// way round it. Stock locations need the stock permission (buying-side stock forms the purchases
// permission as well); purchases and suppliers need purchases, expenses need expenses and the
// customer pages need customers.
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "core/auth/app_permission.h"

namespace morvane {

// The permission to name in the refusal when `path` is such a location and this role may not open
// it; none when it may be opened (or no menu guards it).
std::optional<AppPermission> menuRouteRefusal(const QString& path, const std::function<bool(AppPermission)>& can);

}  // namespace morvane
