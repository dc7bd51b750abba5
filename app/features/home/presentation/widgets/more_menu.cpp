/*
 * Computes the module list from the current profile at each call, leaves out entries without a
 * screen, and checks the role before a tap pushes a route.
 */
#include "features/home/presentation/widgets/more_menu.h"

#include "core/business/business_profile_settings.h"
#include "features/home/presentation/widgets/home_tabs.h"

namespace morvane {

QList<MoreItem> MoreMenu::all() const {
    return counterMoreItems(profile.listenable.value(), publicMenuLinkSaved && publicMenuLinkSaved());
}

QList<MoreItem> MoreMenu::offered() const {
    QList<MoreItem> items = all();
    // Without this callback the list stays whole.
    if (routeExists) items.removeIf([this](const MoreItem& item) { return !routeExists(item.route); });
    return items;
}

void MoreMenu::open(QWidget* context, const MoreItem& item) const {
    if (!mayOpen(context, item.permission)) return;
    if (push) push(item.route);
}

}  // namespace morvane
