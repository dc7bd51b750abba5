// What a page is given about the location that opened it.
#pragma once

#include <QHash>
#include <QString>

#include <any>

namespace morvane {

struct RouteState {
    QString uri;          // the location as opened, query included
    QString path;         // the location of this page without the query, as written
    QString fullPattern;  // the route's pattern with its parents', "/billing/preview/:id"; empty when unmatched
    QHash<QString, QString> pathParameters;   // decoded
    QHash<QString, QString> queryParameters;  // decoded
    // Handed over by the caller of the navigation; lost when a location is opened by text.
    std::any extra;

    QString pathParameter(const QString& name) const { return pathParameters.value(name); }
    QString queryParameter(const QString& name) const { return queryParameters.value(name); }
    bool hasQueryParameter(const QString& name) const { return queryParameters.contains(name); }

    // The state of a location before any route is matched: its path, query and extra.
    static RouteState parse(const QString& location, std::any extra = {});
};

}  // namespace morvane
