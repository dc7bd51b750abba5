// The in-app route a push message or a tapped notification may open: only the screens of a fixed
// list, so a message from outside can never lead anywhere else; any other route gives the screen
// the message's type names.
#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace morvane {

// "route", else "path", "action", "deeplink" when safe (without its query), else the route of the
// message's type; "/" by default.
QString pushRouteFromData(const nlohmann::ordered_json& data);

// Tested on the whole route, query included: no "://", ".." or "//", and an allowed path or one of
// the bill, customer and bill-preview patterns.
bool isSafePushRoute(const QString& route);

// The route up to its first "?".
QString stripRouteQuery(const QString& route);

}  // namespace morvane
