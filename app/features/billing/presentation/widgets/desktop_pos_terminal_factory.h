// The desktop terminal as the app makes it for the billing counter page: over the app's sale
// engine, product list, keys and parked carts, with the shop's stock switches read at each use.
#pragma once

#include <QWidget>

#include <functional>

#include "core/navigation/page_navigation.h"
#include "features/billing/presentation/widgets/desktop_pos_terminal_inputs.h"

namespace morvane {

class BusinessProfileSettings;
class DesktopFullscreen;
class RootStateHolders;
class SyncMeta;

struct DesktopPosTerminalWiring {
    RootStateHolders& holders;  // everything outlives the terminals made
    BusinessProfileSettings& businessProfile;
    DesktopFullscreen& fullscreen;
    const SyncMeta& syncMeta;
    PageNavigation navigation;
};

// A new terminal for each call, over the counter page's inputs.
std::function<QWidget*(DesktopPosTerminalInputs)> desktopPosTerminalFactory(DesktopPosTerminalWiring wiring);

}  // namespace morvane
