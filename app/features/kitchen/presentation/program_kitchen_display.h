// The program's kitchen display: the display window control and the snapshot host, over the app's
// state holders (the kitchen actions among them), the QR watcher, the shared board and its loopback
// server, and the hosting window. Made once at start and kept while the app runs; the host runs
// with the root view.
#pragma once

#include <memory>

#include "core/startup/background_task.h"

namespace morvane {

class AppServices;
class KdsDisplay;
class KdsSnapshotHost;
class RootStateHolders;
class ServiceLocator;
class WindowChannel;

class ProgramKitchenDisplay final : public BackgroundTask {
public:
    // All borrowed outlive this; `channel` may be none (no hosting window).
    ProgramKitchenDisplay(ServiceLocator& locator, AppServices& services, RootStateHolders& holders,
                          WindowChannel* channel);
    ~ProgramKitchenDisplay() override;

    void start() override;
    void stop() override;

    KdsDisplay& display() { return *m_display; }

private:
    std::unique_ptr<KdsDisplay> m_display;
    std::unique_ptr<KdsSnapshotHost> m_host;
};

}  // namespace morvane
