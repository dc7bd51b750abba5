/*
 * Ties each home tab's index to its slug, location, permission and navigation entry. The index is
 * the key throughout: slugs are looked up by position, and entries carry their index with them, so
 * dropping one does not renumber the rest.
 */
#include "features/home/presentation/widgets/home_tabs.h"

#include <array>

#include "core/auth/permission_service.h"
#include "features/inventory/presentation/widgets/stock_permissions.h"

namespace morvane {
namespace {

const std::array<QString, kHomeTabCount>& slugs() {
    // The order must follow the tab indexes. The Items tab goes by "products" here, so its label
    // cannot be used as its slug.
    static const std::array<QString, kHomeTabCount> names = {
        QStringLiteral("home"), QStringLiteral("products"), QStringLiteral("reports"), QStringLiteral("printer"),
        QStringLiteral("more")};
    return names;
}

}  // namespace

QString homeTabSlug(int index) {
    if (index < 0 || index >= kHomeTabCount) return {};
    return slugs()[static_cast<std::size_t>(index)];
}

int homeTabFromSlug(const QString& slug) {
    for (int i = 0; i < kHomeTabCount; ++i) {
        if (slugs()[static_cast<std::size_t>(i)] == slug) return i;
    }
    // An unknown or empty slug opens Home instead of failing.
    return kHomeTabHome;
}

QString homeTabLocation(int index) {
    // Home needs no query, and an index out of range falls back to the same place; 2 gives
    // "/?tab=reports".
    if (index < kHomeTabItems || index > kHomeTabMore) return QStringLiteral("/");
    return QStringLiteral("/?tab=") + homeTabSlug(index);
}

std::optional<AppPermission> homeTabPermission(int index) {
    // Printer has no entry here; its permission is applied when the entries are listed.
    if (index == kHomeTabItems) return AppPermission::items;
    if (index == kHomeTabReports) return AppPermission::reports;
    return std::nullopt;
}

QList<HomeTabEntry> homeTabEntries() {
    QList<HomeTabEntry> entries = {
        {kHomeTabHome, QStringLiteral("nav_home"), QStringLiteral("Home"), QStringLiteral("⌂"), QStringLiteral("🏠")},
        {kHomeTabItems, QStringLiteral("nav_items"), QStringLiteral("Items"), QStringLiteral("▢"), QStringLiteral("📦")},
        {kHomeTabReports, QStringLiteral("nav_reports"), QStringLiteral("Reports"), QStringLiteral("▥"),
         QStringLiteral("📊")},
        {kHomeTabPrinter, QStringLiteral("nav_printer"), QStringLiteral("Printer"), QStringLiteral("⎙"),
         QStringLiteral("🖨")},
        {kHomeTabMore, QStringLiteral("nav_more"), QStringLiteral("More"), QStringLiteral("☰"), QStringLiteral("☰")},
    };
    // More keeps index 4 even when it becomes the fourth entry, so callers must go by the entry's
    // index and not its place in the list.
    if (!PermissionService::instance().can(AppPermission::printer))
        entries.removeIf([](const HomeTabEntry& entry) { return entry.index == kHomeTabPrinter; });
    return entries;
}

bool mayOpenHomeTab(QWidget* context, int index) {
    return mayOpen(context, homeTabPermission(index));
}

bool mayOpen(QWidget* context, std::optional<AppPermission> permission) {
    // A tab without a permission opens at once, and the permission service is not asked.
    if (!permission) return true;
    return StockPermissions::current().allows(context, *permission);
}

}  // namespace morvane
