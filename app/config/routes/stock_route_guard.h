// Which stock locations the signed-in role may open: the counter's menus offer them only under the
// stock permission, and a typed or deep-linked location must be no way round that; buying-side
// forms need the purchases permission as well.
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "core/auth/app_permission.h"

namespace morvane {

// The permission to name in the refusal when `path` is a stock location this role may not open;
// none when it may be opened (or is no stock location).
std::optional<AppPermission> stockRefusal(const QString& path, const std::function<bool(AppPermission)>& can);

}  // namespace morvane
