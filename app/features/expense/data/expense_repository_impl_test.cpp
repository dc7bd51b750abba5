// The expense store over a real engine: what each change stores, stamps, queues, schedules and
// logs, the order of the list, and errors of the box coming back as failures.
#include "features/expense/data/expense_repository_impl.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "features/expense/data/expense_model_adapter.h"
#include "stowbox/testing/value_printers.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using stowbox::Value;

// One call of the activity callback, its members in the order of the callback's arguments, so that
// a test can compare a whole entry or the whole log at once.
struct Activity {
    QString action, module, summary, entityId;
    friend bool operator==(const Activity&, const Activity&) = default;
};

// GoogleTest finds this by argument-dependent lookup and prints readable entries when a comparison
// fails.
void PrintTo(const Activity& a, std::ostream* out) {
    *out << "{" << a.action.toStdString() << ", " << a.module.toStdString() << ", " << a.summary.toStdString()
         << ", " << a.entityId.toStdString() << "}";
}

// Drops the success value, so that results of different types, the void one of remove() included,
// can share one list of calls.
template <class T>
std::optional<Failure> failureOf(const std::expected<T, Failure>& result) {
    return result ? std::nullopt : std::optional<Failure>(result.error());
}

QDateTime day(int d) {
    return QDateTime(QDate(2024, 3, d), QTime(10, 30));
}

// The amount has an exact binary form, so equality is reliable, and createdAt lies a minute after
// the date, so mixing up the two would show.
Expense expense(const char* id, int date = 3) {
    return Expense{
        .id = id,
        .title = "March rent",
        .category = ExpenseCategory::rent,
        .amount = 12000.5,
        .date = day(date),
        .notes = "Paid to landlord",
        .paymentMode = ExpensePaymentMode::upi,
        .createdAt = day(date).addSecs(60),
    };
}

// Builds the repository on a real box, sync metadata and queue, with a fake clock. The two
// callbacks only count and record, so each test can see whether they ran and with what.
class ExpenseRepositoryTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so the adapter is registered after the box is
    // obtained but before a test writes its first expense.
    ExpenseRepositoryTest() {
        m_stowbox.engine().registerAdapter<ExpenseModel>(std::make_shared<ExpenseModelAdapter>());
    }

    // Looks directly at the settings entry, such as "sync_updated_expense_e1", so a change to the
    // key format fails here.
    std::optional<Value> stamp(const char* id) const {
        return m_settings.get("sync_updated_expense_" + std::string(id));
    }
    // Queue keys join entity and id, as in "expense|e1".
    bool queued(const char* id) const { return m_queueBox.containsKey("expense|" + std::string(id)); }

    // Declaration order counts: each member is built from those above it, and destruction runs in
    // reverse, so the sync metadata outlives the repository that refers to it.
    test::FakeClock m_clock;
    test::TempStowbox m_stowbox;
    stowbox::Box<ExpenseModel> m_expenses = m_stowbox.box<ExpenseModel>("expenses");
    stowbox::Box<Value> m_settings = m_stowbox.box("settings");
    stowbox::Box<Value> m_queueBox = m_stowbox.box("sync_queue");
    SyncQueue m_queue{m_queueBox, m_clock};
    SyncMeta m_meta{m_settings, m_stowbox.lazyBox("bill_stamps"), m_stowbox.lazyBox("stock_stamps"), m_queue,
                    m_clock};
    int m_syncRequests = 0;
    std::vector<Activity> m_activities;
    ExpenseRepositoryImpl m_repository{m_expenses, m_meta, [this] { ++m_syncRequests; },
                                       [this](const QString& action, const QString& module,
                                              const QString& summary, const QString& entityId) {
                                           m_activities.push_back({action, module, summary, entityId});
                                       }};
};

// Follows one add through all its effects; the clock does not move, so the stamp must equal the
// current time exactly.
TEST_F(ExpenseRepositoryTest, AddStoresStampsQueuesSchedulesAndLogs) {
    const std::expected<Expense, Failure> added = m_repository.add(expense("e1"));

    ASSERT_TRUE(added.has_value()) << added.error().message.toStdString();
    EXPECT_EQ(*added, expense("e1"));
    ASSERT_NE(m_expenses.get("e1"), nullptr);
    EXPECT_EQ(*m_expenses.get("e1"), ExpenseModel::fromEntity(expense("e1")));
    EXPECT_EQ(stamp("e1"), Value(m_clock.nowMs()));
    EXPECT_TRUE(queued("e1"));
    EXPECT_EQ(m_syncRequests, 1);
    EXPECT_EQ(m_activities,
              (std::vector<Activity>{{"created", "expenses", "Rent · March rent · ₹12000.50", "e1"}}));
}

TEST_F(ExpenseRepositoryTest, TheLogNamesTheFixedCategoryEvenWhenTheUserTypedTheirOwn) {
    Expense bonus = expense("e1");
    bonus.category = ExpenseCategory::other;
    bonus.customCategory = "Diwali gifts";
    bonus.amount = 0.125;  // exact in binary: a half that rounds away from zero

    ASSERT_TRUE(m_repository.add(bonus).has_value());
    // The log says "Other" while the list still returns "Diwali gifts": the custom text is left
    // out of the summary, not out of the record.
    EXPECT_EQ(m_activities.at(0).summary, "Other · March rent · ₹0.13");
    EXPECT_EQ(m_repository.getAll().value(), std::vector<Expense>{bonus});
}

TEST_F(ExpenseRepositoryTest, UpdateReplacesTheRecordWholeAndStampsItAgain) {
    ASSERT_TRUE(m_repository.add(expense("e1")).has_value());
    // Without this step the first stamp would equal the expected second one, and a missing new
    // stamp would go unnoticed.
    m_clock.advance(5'000);
    Expense changed = expense("e1");
    changed.title = "April rent";
    changed.notes = "";

    ASSERT_TRUE(m_repository.update(changed).has_value());

    // A list of exactly one shows that the update replaced the record instead of adding a second.
    EXPECT_EQ(m_repository.getAll().value(), std::vector<Expense>{changed});
    EXPECT_EQ(stamp("e1"), Value(m_clock.nowMs()));
    // One request from the add and one from the update.
    EXPECT_EQ(m_syncRequests, 2);
    EXPECT_EQ(m_activities.back(), (Activity{"updated", "expenses", "Rent · April rent · ₹12000.50", "e1"}));
}

TEST_F(ExpenseRepositoryTest, RemoveStampsTheIdAndLogsTheStoredTitle) {
    ASSERT_TRUE(m_repository.add(expense("e1")).has_value());
    m_clock.advance(1'000);

    ASSERT_TRUE(m_repository.remove("e1").has_value());

    EXPECT_FALSE(m_expenses.containsKey("e1"));
    // A deletion is stamped under the same key as a change, so the later time replaces that of the
    // add.
    EXPECT_EQ(stamp("e1"), Value(m_clock.nowMs()));
    EXPECT_TRUE(queued("e1"));
    EXPECT_EQ(m_syncRequests, 2);
    EXPECT_EQ(m_activities.back(), (Activity{"deleted", "expenses", "Removed March rent", "e1"}));
}

// Removing an unknown id succeeds and is queued like any other deletion; with no stored title to
// name, the log uses the word "expense".
TEST_F(ExpenseRepositoryTest, RemovingAnIdWithNoRecordStillStampsAndLogsIt) {
    ASSERT_TRUE(m_repository.remove("ghost").has_value());

    EXPECT_EQ(stamp("ghost"), Value(m_clock.nowMs()));
    EXPECT_TRUE(queued("ghost"));
    EXPECT_EQ(m_syncRequests, 1);
    EXPECT_EQ(m_activities, (std::vector<Activity>{{"deleted", "expenses", "Removed expense", "ghost"}}));
}

TEST_F(ExpenseRepositoryTest, GetAllListsTheNewestDateFirst) {
    // Added as third, first, second, while the ids sort as first, second, third. Neither order
    // matches the expected list, so only sorting by date passes.
    for (const auto& [id, date] : {std::pair{"third", 3}, {"first", 1}, {"second", 2}})
        ASSERT_TRUE(m_repository.add(expense(id, date)).has_value());

    EXPECT_EQ(m_repository.getAll().value(),
              (std::vector<Expense>{expense("third", 3), expense("second", 2), expense("first", 1)}));
}

// Each call touches the expense box before anything else, so its error comes before any stamp,
// sync request or log entry.
TEST_F(ExpenseRepositoryTest, AClosedBoxGivesAFailureAndNothingIsStampedOrLogged) {
    // The repository holds its own copy of this box handle; closing it here closes the box for
    // both.
    m_expenses.close();
    const std::function<std::optional<Failure>()> calls[] = {
        [&] { return failureOf(m_repository.getAll()); },
        [&] { return failureOf(m_repository.add(expense("e1"))); },
        [&] { return failureOf(m_repository.update(expense("e1"))); },
        [&] { return failureOf(m_repository.remove("e1")); },
    };
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        // The index names the failing call: 0 is getAll, 1 add, 2 update and 3 remove.
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i](), CacheFailure("Box has already been closed."));
    }
    EXPECT_TRUE(m_settings.isEmpty());
    EXPECT_TRUE(m_queueBox.isEmpty());
    EXPECT_EQ(m_syncRequests, 0);
    EXPECT_TRUE(m_activities.empty());
}

TEST_F(ExpenseRepositoryTest, AFailedStampKeepsTheStoredRecordAndAsksForNoSync) {
    // The stamps live in the settings box, so closing it lets the put succeed and makes the next
    // step fail.
    m_settings.close();

    const std::expected<Expense, Failure> added = m_repository.add(expense("e1"));

    ASSERT_FALSE(added.has_value());
    EXPECT_EQ(added.error(), CacheFailure("Box has already been closed."));
    // Nothing is rolled back: the caller gets a failure although the record is stored, and the
    // sync request, which comes after the stamp, is never reached.
    EXPECT_TRUE(m_expenses.containsKey("e1"));
    EXPECT_EQ(m_syncRequests, 0);
}

}  // namespace
}  // namespace morvane
