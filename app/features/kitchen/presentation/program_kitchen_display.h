// The program's kitchen display: the kitchen's own statuses, its actions, the display window
// control and the snapshot host, over the app's state holders, the QR watcher and the hosting
// window. Made once at start and kept while the app runs; the host runs with the root view.
#pragma once

#include <memory>

#include "core/startup/background_task.h"

namespace morvane {

class AppServices;
class KdsActions;
class KdsDisplay;
class KdsSnapshotHost;
class KdsStatusStore;
class QrOrderWatcher;
class RootStateHolders;
class WindowChannel;

class ProgramKitchenDisplay final : public BackgroundTask {
public:
    // All borrowed outlive this; `channel` may be none (no hosting window).
    ProgramKitchenDisplay(AppServices& services, RootStateHolders& holders, QrOrderWatcher& watcher,
                          WindowChannel* channel);
    ~ProgramKitchenDisplay() override;

    void start() override;
    void stop() override;

    KdsStatusStore& statuses() { return *m_statuses; }
    KdsActions& actions() { return *m_actions; }
    KdsDisplay& display() { return *m_display; }

private:
    std::unique_ptr<KdsStatusStore> m_statuses;
    std::unique_ptr<KdsActions> m_actions;
    std::unique_ptr<KdsDisplay> m_display;
    std::unique_ptr<KdsSnapshotHost> m_host;
};

}  // namespace morvane
