// Stores, lists and deletes expenses, stamping each change for sync.
#include "features/expense/data/expense_repository_impl.h"

#include <algorithm>
#include <memory>

#include "core/error/store_guard.h"
#include "core/sync/sync_meta.h"
#include "core/utils/number_text.h"

namespace morvane {
namespace {

// The module on each activity entry. The sync mark for a deletion uses the singular "expense"
// instead, so the two are not interchangeable.
const QString kModule = QStringLiteral("expenses");

// Writing, reading and deleting all build their key here, so one id always reaches the same
// record.
stowbox::Key boxKey(const QString& id) {
    return stowbox::Key(id.toStdString());
}

}  // namespace

ExpenseRepositoryImpl::ExpenseRepositoryImpl(stowbox::Box<ExpenseModel> expenses, SyncMeta& syncMeta,
                                             ScheduleSync scheduleSync, RecordActivity recordActivity)
    : m_expenses(std::move(expenses)),
      m_syncMeta(syncMeta),
      m_scheduleSync(std::move(scheduleSync)),
      m_recordActivity(std::move(recordActivity)) {}

std::expected<std::vector<Expense>, Failure> ExpenseRepositoryImpl::getAll() {
    return guardStoreCall([this] {
        std::vector<Expense> expenses;
        // Null entries are skipped, as toEntity() needs a model.
        for (const std::shared_ptr<ExpenseModel>& model : m_expenses.values())
            if (model) expenses.push_back(model->toEntity());
        // Newest first. std::sort is not stable, so expenses with equal dates may come in any
        // order.
        std::sort(expenses.begin(), expenses.end(),
                  [](const Expense& a, const Expense& b) { return a.date > b.date; });
        return expenses;
    });
}

// add and update differ only in the logged action: neither checks whether the id is already
// stored.
std::expected<Expense, Failure> ExpenseRepositoryImpl::add(const Expense& expense) {
    return store(expense, QStringLiteral("created"));
}

std::expected<Expense, Failure> ExpenseRepositoryImpl::update(const Expense& expense) {
    return store(expense, QStringLiteral("updated"));
}

// The order matters: record, stamp, sync request, log. An error ends the call at that step, so a
// sync is requested only for a change that is stored and stamped. The expense is returned as
// given, not read back, so custom text keeps its outer spaces here.
std::expected<Expense, Failure> ExpenseRepositoryImpl::store(const Expense& expense, const QString& action) {
    return guardStoreCall([&] {
        m_expenses.put(boxKey(expense.id), std::make_shared<ExpenseModel>(ExpenseModel::fromEntity(expense)));
        m_syncMeta.touchExpense(expense.id);
        m_scheduleSync();
        // The fixed category's label, also when the user typed their own category.
        const QString summary = expenseCategoryLabel(expense.category) + QStringLiteral(" \u00b7 ") +
                                expense.title + QStringLiteral(" \u00b7 \u20b9") +
                                fixedNumberText(expense.amount, 2);
        // The summary reads like "Rent · March rent · ₹12000.50", with two decimals.
        m_recordActivity(action, kModule, summary, expense.id);
        return expense;
    });
}

std::expected<void, Failure> ExpenseRepositoryImpl::remove(const QString& id) {
    return guardStoreCall([&] {
        // Read before the deletion, because the log needs the title afterwards.
        const std::shared_ptr<ExpenseModel> stored = m_expenses.get(boxKey(id));
        m_expenses.deleteKey(boxKey(id));
        // The deletion is marked even when no record was found, and the log then says "Removed
        // expense".
        m_syncMeta.markDeleted(QStringLiteral("expense"), id, m_syncMeta.nowMs());
        m_scheduleSync();
        const QString what = stored ? stored->title : QStringLiteral("expense");
        m_recordActivity(QStringLiteral("deleted"), kModule, QStringLiteral("Removed ") + what, id);
    });
}

}  // namespace morvane
