/*
 * Matches a location against the route tree, depth first. The path is cut into segments;
 * matchChain compares a route's pattern with the next ones, puts the match on the chain and goes
 * into the children with the rest. When a branch cannot use up all segments, its entry is taken
 * off again and the next sibling is tried.
 */
#include "config/routes/route_definition.h"

#include <QUrl>

namespace morvane {
namespace {

// "/" is no segment, "/customers/" is "customers" and an empty one; segments stay percent-encoded
// so that an encoded "/" inside an id does not split it.
QStringList splitSegments(const QString& path) {
    QString trimmed = path.startsWith(u'/') ? path.mid(1) : path;
    if (trimmed.isEmpty()) return {};
    return trimmed.split(u'/');
}

QString decoded(const QString& segment) { return QUrl::fromPercentEncoding(segment.toUtf8()); }

bool matchChain(const std::vector<RouteDefinition>& routes, const QStringList& segments, qsizetype from,
                const QString& parentPattern, const QString& parentPath,
                const QHash<QString, QString>& parentParameters, const RouteState& location,
                std::vector<RouteMatch>& chain) {
    for (const RouteDefinition& route : routes) {
        const QStringList pattern = splitSegments(route.path);
        // Skips patterns longer than what is left, which also keeps segments[from + i] in range.
        if (from + pattern.size() > segments.size()) continue;
        // Copied for each candidate, so that parameters taken by a sibling that failed do not leak
        // into the next.
        QHash<QString, QString> parameters = parentParameters;
        bool matches = true;
        for (qsizetype i = 0; i < pattern.size() && matches; ++i) {
            const QString& segment = segments[from + i];
            if (pattern[i].startsWith(u':')) {
                parameters.insert(pattern[i].mid(1), decoded(segment));
            } else {
                matches = pattern[i] == segment;
            }
        }
        if (!matches) continue;

        const qsizetype consumed = from + pattern.size();
        const auto join = [](const QString& parent, const QStringList& parts) {
            if (parts.isEmpty()) return parent.isEmpty() ? QStringLiteral("/") : parent;
            return (parent == u'/' ? QString() : parent) + u'/' + parts.join(u'/');
        };
        RouteState state = location;
        state.fullPattern = join(parentPattern, pattern);
        state.path = join(parentPath, segments.mid(from, pattern.size()));
        state.pathParameters = parameters;
        // The match points into the caller's routes, which must outlive the chain and not be
        // moved.
        chain.push_back({&route, state});
        // A "/" route consumes no segment, so it answers "/" itself but "/billing" only through
        // its children.
        if (consumed == segments.size()) return true;
        if (matchChain(route.children, segments, consumed, state.fullPattern, state.path, parameters, location,
                       chain)) {
            return true;
        }
        chain.pop_back();
    }
    return false;
}

}  // namespace

std::optional<std::vector<RouteMatch>> matchLocation(const std::vector<RouteDefinition>& routes,
                                                     const RouteState& location) {
    std::vector<RouteMatch> chain;
    if (!matchChain(routes, splitSegments(location.path), 0, QString(), QString(), {}, location, chain)) {
        return std::nullopt;
    }
    return chain;
}

}  // namespace morvane
