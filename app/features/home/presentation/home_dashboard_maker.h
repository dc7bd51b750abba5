// The home dashboard as the app makes it for the Home tab: over the root state holders, the shop's
// profile, the sync marks and the notification inbox of this run.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "core/navigation/page_navigation.h"
#include "core/utils/value_notifier.h"

namespace morvane {

class BusinessProfileSettings;
class Clock;
class RootStateHolders;
class SyncMeta;
class SyncPullPhase;

struct HomeDashboardWiring {
    RootStateHolders& holders;  // everything outlives the dashboards made
    BusinessProfileSettings& businessProfile;
    SyncMeta& syncMeta;
    SyncPullPhase& pullPhase;
    const Clock& clock;
    PageNavigation navigation;
    // How far the bills' look-ups made again after an update have come; none: no such line.
    ValueNotifier<std::optional<int>>* billLookupsPreparing = nullptr;
    // The same of the recipe index.
    ValueNotifier<std::optional<int>>* recipeRecordsPreparing = nullptr;
    // The same of the stock movements' index.
    ValueNotifier<std::optional<int>>* stockRecordsPreparing = nullptr;
};

// A new dashboard for each call.
std::function<QWidget*()> homeDashboardMaker(HomeDashboardWiring wiring);

}  // namespace morvane
