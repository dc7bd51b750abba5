/*
 * Answers the shell's layout questions with plain string tests on the location, keeping no state
 * but constant lists built on first use. The functions do not consult one another, so a new page
 * may need an entry in more than one of them.
 */
#include "features/home/presentation/widgets/desktop_shell_rules.h"

#include "features/home/presentation/widgets/home_tabs.h"

namespace morvane {

bool DesktopShellRules::showsNavigation(const QString& location) {
    static const QStringList bare = {QStringLiteral("/splash"),        QStringLiteral("/login"),
                                     QStringLiteral("/trial-onboarding"), QStringLiteral("/initial-setup"),
                                     QStringLiteral("/onboarding"),    QStringLiteral("/scanner")};
    // The whole location must match: "/login" hides the navigation, a path beneath it does not.
    return !bare.contains(location);
}

bool DesktopShellRules::fillsWorkArea(const QString& location) {
    static const QStringList whole = {
        QStringLiteral("/"),         QStringLiteral("/billing"),       QStringLiteral("/billing/checkout"),
        QStringLiteral("/billing/fast"), QStringLiteral("/billing/table-order"), QStringLiteral("/kitchen"),
        QStringLiteral("/tables"),   QStringLiteral("/reports"),       QStringLiteral("/inventory"),
        QStringLiteral("/inventory/history")};
    return whole.contains(location) || location.startsWith(QStringLiteral("/billing/preview")) ||
           location.startsWith(QStringLiteral("/products/labels"));
}

double DesktopShellRules::columnWidth(const QString& location) {
    // The slash at the end of a prefix keeps the hub itself wide: "/settings" gets 1180,
    // "/settings/printer" 880. The "/add" and "/edit" tests match anywhere, even at the start of a
    // longer word.
    const bool form = location == QStringLiteral("/shop") || location.contains(QStringLiteral("/add")) ||
                      location.contains(QStringLiteral("/edit")) || location.endsWith(QStringLiteral("/new")) ||
                      (location.startsWith(QStringLiteral("/inventory/")) &&
                       location != QStringLiteral("/inventory/history")) ||
                      location.startsWith(QStringLiteral("/settings/"));
    return form ? kNarrowColumn : kWideColumn;
}

int DesktopShellRules::tabIndex(const QString& location, const QString& tab) {
    if (location != QStringLiteral("/")) return -1;
    return tab.isEmpty() ? kHomeTabHome : homeTabFromSlug(tab);
}

std::optional<QString> DesktopShellRules::bestNavRoute(const QString& location, const QStringList& routes) {
    if (location.isEmpty()) return std::nullopt;
    std::optional<QString> best;
    for (const QString& route : routes) {
        if (route.isEmpty()) continue;
        // The added slash makes a match end at a whole path segment, so "/customers" covers
        // "/customers/add" but not "/customersX". An empty route is skipped above because it would
        // otherwise match every path that starts with a slash.
        const bool matches = location == route || location.startsWith(route + u'/');
        if (matches && (!best || route.size() > best->size())) best = route;
    }
    return best;
}

}  // namespace morvane
