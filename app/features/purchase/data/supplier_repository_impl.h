// The suppliers box: every change is stamped and queued for sync, asks for a sync run and leaves
// an activity-log entry.
#pragma once

#include <functional>

#include "core/activity/activity_log.h"
#include "features/purchase/data/supplier_model.h"
#include "features/purchase/domain/supplier_repository.h"
#include "stowbox/box/box.h"

namespace morvane {

class SyncMeta;

class SupplierRepositoryImpl final : public SupplierRepository {
public:
    // Both return at once and never fail; nobody waits for the log.
    using ScheduleSync = std::function<void()>;
    using RecordActivity = std::function<void(const QString& action, const QString& module,
                                              const QString& summary, const ActivityDetails& details)>;

    // `syncMeta` outlives the repository.
    SupplierRepositoryImpl(stowbox::Box<SupplierModel> suppliers, SyncMeta& syncMeta, ScheduleSync scheduleSync,
                           RecordActivity recordActivity);

    std::expected<std::vector<Supplier>, Failure> getAll() override;
    std::expected<Supplier, Failure> add(const Supplier& supplier) override;
    std::expected<Supplier, Failure> update(const Supplier& supplier) override;
    std::expected<void, Failure> remove(const QString& id) override;

private:
    std::expected<Supplier, Failure> store(const Supplier& supplier, const QString& action, const QString& verb);

    stowbox::Box<SupplierModel> m_suppliers;
    SyncMeta& m_syncMeta;
    ScheduleSync m_scheduleSync;
    RecordActivity m_recordActivity;
};

}  // namespace morvane
