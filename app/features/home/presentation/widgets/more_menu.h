// The module list as the views offer it: the shop's modules that this build can open, and the
// tap that checks the role before it opens one.
#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "core/sync/pull_to_refresh.h"
#include "features/home/presentation/widgets/more_items.h"

class QWidget;

namespace morvane {

class BusinessProfileSettings;

struct MoreMenu {
    BusinessProfileSettings& profile;  // outlives the menu
    // The saved public-menu link passes its safety check.
    std::function<bool()> publicMenuLinkSaved;
    // Whether the app has a screen at the route; modules without one are not offered.
    std::function<bool(const QString& route)> routeExists;
    // Opens the route over the current page.
    std::function<void(const QString& route)> push;
    // What a pull on the narrow window's list runs.
    PullToRefreshServices refresh{};

    QList<MoreItem> offered() const;
    // Every module of the profile, offered or not: what the side navigation lights entries by.
    QList<MoreItem> all() const;
    // Opens the item's route when the role may; otherwise the "Access denied" toast over
    // `context`, and nothing opens.
    void open(QWidget* context, const MoreItem& item) const;
};

}  // namespace morvane
