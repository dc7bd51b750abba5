/*
 * Splits a location at its first "?" into the path, where an empty one becomes "/", and the
 * decoded query parameters.
 */
#include "config/routes/route_state.h"

#include <QUrl>
#include <QUrlQuery>

namespace morvane {

RouteState RouteState::parse(const QString& location, std::any extra) {
    RouteState state;
    state.uri = location;
    const qsizetype queryStart = location.indexOf(u'?');
    state.path = queryStart < 0 ? location : location.left(queryStart);
    if (state.path.isEmpty()) state.path = QStringLiteral("/");
    if (queryStart >= 0) {
        const QUrlQuery query(location.mid(queryStart + 1));
        for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
            // The first value of a repeated name is kept: "?a=1&a=2" gives "1", where insert alone
            // would leave "2".
            if (!state.queryParameters.contains(name)) state.queryParameters.insert(name, value);
        }
    }
    state.extra = std::move(extra);
    return state;
}

}  // namespace morvane
