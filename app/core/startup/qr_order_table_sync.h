// Seats the guests' open QR orders at their tables each time the watcher publishes its list,
// leaving alone the table whose order is open at the counter.
#pragma once

#include <QMetaObject>

#include "core/startup/background_task.h"

namespace morvane {

class QrOrderWatcher;
class RootStateHolders;
class TableOrderBridge;

class QrOrderTableSync final : public BackgroundTask {
public:
    // All borrowed outlive the task.
    QrOrderTableSync(QrOrderWatcher& watcher, RootStateHolders& holders, TableOrderBridge& bridge);
    ~QrOrderTableSync() override { stop(); }

    void start() override;
    void stop() override;

private:
    void seat();

    QrOrderWatcher& m_watcher;
    RootStateHolders& m_holders;
    TableOrderBridge& m_bridge;
    QMetaObject::Connection m_connection;
};

}  // namespace morvane
