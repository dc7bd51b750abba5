// The five tabs of the home page: their slugs in the "tab" query of "/", their routes, and the
// permission each one needs before it may be chosen.
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/auth/app_permission.h"

class QWidget;

namespace morvane {

enum HomeTab { kHomeTabHome = 0, kHomeTabItems, kHomeTabReports, kHomeTabPrinter, kHomeTabMore };

inline constexpr int kHomeTabCount = 5;

// "home", "products", "reports", "printer", "more"; empty outside 0..4.
QString homeTabSlug(int index);
// An absent or unknown slug gives Home.
int homeTabFromSlug(const QString& slug);
// "/" for Home and any index outside 1..4, else "/?tab=" and the slug.
QString homeTabLocation(int index);
// Items and Reports are guarded; the Printer tab shows its own blocked page instead.
std::optional<AppPermission> homeTabPermission(int index);

// A tab's entry in the bottom bar and the side navigation: its view key, its English label
// (shown through t), and its symbol unselected and selected.
struct HomeTabEntry {
    int index;
    QString key;
    QString label;
    QString icon;
    QString selectedIcon;
};

// Home, Items, Reports, Printer and More; the Printer entry only with the printer permission.
QList<HomeTabEntry> homeTabEntries();

// Whether the signed-in role may choose the tab; a refusal shows the "Access denied" toast over
// `context`'s window with the role's denial text.
bool mayOpenHomeTab(QWidget* context, int index);
// The same refusal for any guarded action: true when `permission` is granted or none is needed.
bool mayOpen(QWidget* context, std::optional<AppPermission> permission);

}  // namespace morvane
