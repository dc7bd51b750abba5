/*
 * Maps the data of a push message to an in-app route. pushRouteFromData takes one candidate from
 * the route keys and follows it when isSafePushRoute accepts it, matching it against a fixed list
 * of paths and a few patterns. Otherwise routeOfType picks a screen from the message's type,
 * adding an id for orders and customers when there is one. The only state is the set of patterns,
 * built on first use and then reused.
 */
#include "core/push/push_routes.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <array>

#include "core/push/push_payload.h"

namespace morvane {

namespace {

constexpr std::array kAllowedPaths = {
    "/",          "/billing",  "/orders",   "/products", "/products/low-stock", "/customers",
    "/inventory", "/kitchen",  "/tables",   "/reports",  "/expenses",           "/purchases",
    "/settings",  "/settings/qr-orders", "/shop", "/notifications",
};

// Each pattern allows exactly one segment after its base. [^/]+ takes a query too, so
// "/orders/B-9?tab=items" matches, but a slash inside the query makes the route fail.
bool matchesPattern(const QString& route) {
    static const std::array patterns = {
        QRegularExpression(QStringLiteral("^/orders/[^/]+$")),
        QRegularExpression(QStringLiteral("^/customers/[^/]+$")),
        QRegularExpression(QStringLiteral("^/billing/preview/[^/]+$")),
    };
    for (const QRegularExpression& pattern : patterns)
        if (pattern.match(route).hasMatch()) return true;
    return false;
}

QString firstText(const nlohmann::ordered_json& data, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const QString text = pushText(data, key);
        if (!text.isEmpty()) return text;
    }
    return {};
}

QString withId(const char* base, const QString& id) {
    const QString route = QString::fromLatin1(base);
    return id.isEmpty() ? route : route + u'/' + id;
}

// The type is lowercased first, so the names below must be written in lower case. No name stands
// in two groups, so the order of the tests does not affect the result.
QString routeOfType(const nlohmann::ordered_json& data) {
    const QString type = firstText(data, {"type", "screen"}).toLower();
    const auto is = [&type](std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (type == QLatin1String(name)) return true;
        return false;
    };
    if (is({"low_stock", "stock", "inventory"})) return QStringLiteral("/products/low-stock");
    if (is({"qr_order", "menu_order"})) return QStringLiteral("/settings/qr-orders");
    if (is({"order", "bill", "orders"})) return withId("/orders", firstText(data, {"order_id", "bill_id"}));
    if (is({"kitchen", "kot"})) return QStringLiteral("/kitchen");
    if (is({"staff_ring", "table", "tables", "floor"})) return QStringLiteral("/tables");
    if (is({"customer", "customers"})) return withId("/customers", pushText(data, "customer_id"));
    if (is({"product", "products", "items"})) return QStringLiteral("/products");
    if (is({"report", "reports"})) return QStringLiteral("/reports");
    if (is({"expense", "expenses"})) return QStringLiteral("/expenses");
    if (is({"purchase", "purchases"})) return QStringLiteral("/purchases");
    if (is({"billing", "pos"})) return QStringLiteral("/billing");
    if (is({"settings"})) return QStringLiteral("/settings");
    if (is({"notification", "notifications", "alert"})) return QStringLiteral("/notifications");
    return QStringLiteral("/");
}

}  // namespace

bool isSafePushRoute(const QString& route) {
    // Checked before the lists because a pattern alone would accept a segment such as ".." in
    // "/orders/..".
    if (route.contains(QLatin1String("://")) || route.contains(QLatin1String("..")) ||
        route.contains(QLatin1String("//")))
        return false;
    for (const char* path : kAllowedPaths)
        if (route == QLatin1String(path)) return true;
    return matchesPattern(route);
}

QString stripRouteQuery(const QString& route) {
    const qsizetype query = route.indexOf(u'?');
    return query < 0 ? route : route.left(query);
}

QString pushRouteFromData(const nlohmann::ordered_json& data) {
    // Only the first key with text counts: if "route" is refused, "path" is not tried and the type
    // decides.
    const QString candidate = firstText(data, {"route", "path", "action", "deeplink"}).trimmed();
    // The query is cut after the check, so "/orders?x=1" is refused, since the list holds only the
    // bare "/orders".
    if (candidate.startsWith(u'/') && isSafePushRoute(candidate)) return stripRouteQuery(candidate);
    return routeOfType(data);
}

}  // namespace morvane
