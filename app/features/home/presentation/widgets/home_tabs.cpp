#include "features/home/presentation/widgets/home_tabs.h"

#include <array>

#include "features/inventory/presentation/widgets/stock_permissions.h"

namespace morvane {
namespace {

const std::array<QString, kHomeTabCount>& slugs() {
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
    return kHomeTabHome;
}

QString homeTabLocation(int index) {
    if (index < kHomeTabItems || index > kHomeTabMore) return QStringLiteral("/");
    return QStringLiteral("/?tab=") + homeTabSlug(index);
}

std::optional<AppPermission> homeTabPermission(int index) {
    if (index == kHomeTabItems) return AppPermission::items;
    if (index == kHomeTabReports) return AppPermission::reports;
    return std::nullopt;
}

bool mayOpenHomeTab(QWidget* context, int index) {
    return mayOpen(context, homeTabPermission(index));
}

bool mayOpen(QWidget* context, std::optional<AppPermission> permission) {
    if (!permission) return true;
    return StockPermissions::current().allows(context, *permission);
}

}  // namespace morvane
