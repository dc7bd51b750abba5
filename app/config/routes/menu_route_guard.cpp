/*
 * Finds the first permission a location needs and the caller's `can` denies, testing path prefixes
 * in turn and leaving the answer to one of two helpers. No guarded prefix lies inside another, so
 * the order of the tests does not change the result. A location that matches none of them comes
 * back as open, without `can` being asked.
 */
#include "config/routes/menu_route_guard.h"

namespace morvane {

namespace {

bool isAtOrBelow(const QString& path, const QString& parent) {
    // The added slash keeps "/inventoryx" out while "/inventory/history" is in.
    return path == parent || path.startsWith(parent + QLatin1Char('/'));
}

bool buysStock(const QString& path) {
    return path == QStringLiteral("/inventory/purchase") || path == QStringLiteral("/inventory/purchase-return");
}

std::optional<AppPermission> stockRefusal(const QString& path, const std::function<bool(AppPermission)>& can) {
    if (!can(AppPermission::stock)) return AppPermission::stock;
    // Asked after stock, so a role with neither right is told of stock.
    if (buysStock(path) && !can(AppPermission::purchases)) return AppPermission::purchases;
    return std::nullopt;
}

std::optional<AppPermission> refusedUnless(AppPermission needed, const std::function<bool(AppPermission)>& can) {
    if (can(needed)) return std::nullopt;
    return needed;
}

}  // namespace

std::optional<AppPermission> menuRouteRefusal(const QString& path, const std::function<bool(AppPermission)>& can) {
    if (isAtOrBelow(path, QStringLiteral("/inventory")) || path == QStringLiteral("/products/low-stock"))
        return stockRefusal(path, can);
    if (isAtOrBelow(path, QStringLiteral("/purchases")) || isAtOrBelow(path, QStringLiteral("/suppliers")))
        return refusedUnless(AppPermission::purchases, can);
    if (isAtOrBelow(path, QStringLiteral("/expenses"))) return refusedUnless(AppPermission::expenses, can);
    if (isAtOrBelow(path, QStringLiteral("/customers"))) return refusedUnless(AppPermission::customers, can);
    return std::nullopt;
}

}  // namespace morvane
