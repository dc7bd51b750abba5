// The expense store over the box "expenses": every change is stamped and queued for sync, asks for
// a sync run and leaves an activity-log entry.
#pragma once

#include <QString>

#include <functional>

#include "features/expense/data/expense_model.h"
#include "features/expense/domain/expense_repository.h"
#include "stowbox/box/box.h"

namespace morvane {

class SyncMeta;

// An error raised by the box or the stamps becomes a CacheFailure with the error's text; writes
// done before it stay.
class ExpenseRepositoryImpl final : public ExpenseRepository {
public:
    // Both return at once and never fail: the sync service's request for a run, and the activity
    // log's record (action, module, summary, entity id), which nobody waits for.
    using ScheduleSync = std::function<void()>;
    using RecordActivity = std::function<void(const QString& action, const QString& module,
                                              const QString& summary, const QString& entityId)>;

    // `syncMeta` outlives the repository.
    ExpenseRepositoryImpl(stowbox::Box<ExpenseModel> expenses, SyncMeta& syncMeta, ScheduleSync scheduleSync,
                          RecordActivity recordActivity);

    std::expected<std::vector<Expense>, Failure> getAll() override;
    std::expected<Expense, Failure> add(const Expense& expense) override;
    std::expected<Expense, Failure> update(const Expense& expense) override;
    std::expected<void, Failure> remove(const QString& id) override;

private:
    std::expected<Expense, Failure> store(const Expense& expense, const QString& action);

    stowbox::Box<ExpenseModel> m_expenses;
    SyncMeta& m_syncMeta;
    ScheduleSync m_scheduleSync;
    RecordActivity m_recordActivity;
};

}  // namespace morvane
