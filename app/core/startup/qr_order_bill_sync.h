// Keeps the QR billing watch in step while the program runs: each list the watcher publishes may
// bring a new round for the visit being billed, and each change of the list or of the floor may
// show a table with QR orders that was billed through the table.
#pragma once

#include <QMetaObject>

#include "core/startup/background_task.h"

namespace morvane {

class QrOrderBilling;
class QrOrderWatcher;
class RootStateHolders;

class QrOrderBillSync final : public BackgroundTask {
public:
    // All borrowed outlive the task.
    QrOrderBillSync(QrOrderWatcher& watcher, RootStateHolders& holders, QrOrderBilling& billing);
    ~QrOrderBillSync() override { stop(); }

    void start() override;
    void stop() override;

private:
    void reportTables();

    QrOrderWatcher& m_watcher;
    RootStateHolders& m_holders;
    QrOrderBilling& m_billing;
    QMetaObject::Connection m_orders;
    QMetaObject::Connection m_floor;
};

}  // namespace morvane
