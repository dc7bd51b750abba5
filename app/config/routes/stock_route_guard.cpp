/*
 * Answers for "/inventory", what lies below it and the low-stock page, and lets other paths
 * through without asking `can`. Stock is asked before purchases, so a role with neither right is
 * told of stock even on a buying form.
 */
#include "config/routes/stock_route_guard.h"

namespace morvane {

namespace {

bool isAtOrBelow(const QString& path, const QString& parent) {
    return path == parent || path.startsWith(parent + QLatin1Char('/'));
}

bool buysStock(const QString& path) {
    return path == QStringLiteral("/inventory/purchase") || path == QStringLiteral("/inventory/purchase-return");
}

}  // namespace

std::optional<AppPermission> stockRefusal(const QString& path, const std::function<bool(AppPermission)>& can) {
    const bool stockLocation =
        isAtOrBelow(path, QStringLiteral("/inventory")) || path == QStringLiteral("/products/low-stock");
    if (!stockLocation) return std::nullopt;
    if (!can(AppPermission::stock)) return AppPermission::stock;
    if (buysStock(path) && !can(AppPermission::purchases)) return AppPermission::purchases;
    return std::nullopt;
}

}  // namespace morvane
