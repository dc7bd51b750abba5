// The program's kitchen display: the snapshot host, over the app's state holders (the kitchen
// actions among them), the QR watcher, the shared board, its loopback server and the display
// window control. Made once at start and kept while the app runs; the host runs with the root view.
#pragma once

#include <memory>

#include "core/startup/background_task.h"

namespace morvane {

class AppServices;
class KdsSnapshotHost;
class RootStateHolders;
class ServiceLocator;

class ProgramKitchenDisplay final : public BackgroundTask {
public:
    // All borrowed outlive this.
    ProgramKitchenDisplay(ServiceLocator& locator, AppServices& services, RootStateHolders& holders);
    ~ProgramKitchenDisplay() override;

    void start() override;
    void stop() override;

private:
    std::unique_ptr<KdsSnapshotHost> m_host;
};

}  // namespace morvane
