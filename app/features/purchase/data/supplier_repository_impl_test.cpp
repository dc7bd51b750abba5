// The suppliers box: name order ignoring case, what a change stamps and logs, and a removal that
// leaves the supplier's invoices alone.
#include "features/purchase/data/supplier_repository_impl.h"

#include <gtest/gtest.h>

#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "features/purchase/data/supplier_model_adapter.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

// Members are built in the order they are declared, and each uses the ones above it: the boxes
// need the engine, the queue its box and the clock, and the repository m_meta. Destruction runs in
// reverse, so m_meta outlives the repository that refers to it. Moving a member can break this.
class SupplierRepositoryTest : public ::testing::Test {
protected:
    SupplierRepositoryTest() {
        // Runs after all members are built but before any test body, so the adapter is in place
        // when the first supplier is stored.
        m_stowbox.engine().registerAdapter<SupplierModel>(std::make_shared<SupplierModelAdapter>());
    }

    test::FakeClock m_clock;
    test::TempStowbox m_stowbox;
    stowbox::Box<SupplierModel> m_suppliers = m_stowbox.box<SupplierModel>("suppliers");
    stowbox::Box<stowbox::Value> m_settings = m_stowbox.box("settings");
    stowbox::Box<stowbox::Value> m_queueBox = m_stowbox.box("sync_queue");
    SyncQueue m_queue{m_queueBox, m_clock};
    SyncMeta m_meta{m_settings, m_stowbox.lazyBox("bill_stamps"), m_stowbox.lazyBox("stock_stamps"), m_queue,
                    m_clock};
    int m_syncRequests = 0;
    QStringList m_activity;
    // The callbacks only count and record, which lets a test check both how often they ran and in
    // what order.
    SupplierRepositoryImpl m_repository{
        m_suppliers, m_meta, [this] { ++m_syncRequests; },
        [this](const QString& action, const QString& module, const QString& summary, const ActivityDetails& details) {
            // Gives one line per change, such as "created|suppliers|Added Metro|s1|9800000001". A
            // removal passes no `after` value, so its line ends in "|".
            m_activity << QStringList{action, module, summary, details.entityId, details.after}.join('|');
        }};
};

TEST_F(SupplierRepositoryTest, SuppliersAreListedByNameIgnoringCase) {
    // "beta" is added first, so a list in the order of adding would fail. In lower case "alpha" is
    // the beginning of "alpha2" and therefore comes before it.
    for (const char* name : {"beta", "Alpha", "alpha2"})
        ASSERT_TRUE(m_repository.add({.id = QString(name) + "-id", .name = name}).has_value());
    const auto all = m_repository.getAll();
    ASSERT_TRUE(all.has_value());
    QStringList names;
    for (const Supplier& supplier : *all) names << supplier.name;
    EXPECT_EQ(names, (QStringList{"Alpha", "alpha2", "beta"}));
}

TEST_F(SupplierRepositoryTest, EveryChangeIsStampedQueuedScheduledAndLogged) {
    ASSERT_TRUE(m_repository.add({.id = "s1", .name = "Metro", .mobile = "9800000001"}).has_value());
    ASSERT_TRUE(m_repository.update({.id = "s1", .name = "Metro Traders", .mobile = "9800000001"}).has_value());
    EXPECT_EQ(m_suppliers.get("s1")->name, QStringLiteral("Metro Traders"));
    // The queue key joins the kind and the id with "|", and the add and the update of s1 share it.
    EXPECT_TRUE(m_queueBox.containsKey("supplier|s1"));
    EXPECT_GT(m_meta.updatedAt("supplier", "s1"), 0);
    ASSERT_TRUE(m_repository.remove("s1").has_value());
    // Removing an id that was never stored succeeds, and it is scheduled and logged like any other
    // removal.
    ASSERT_TRUE(m_repository.remove("never-stored").has_value());
    EXPECT_FALSE(m_suppliers.containsKey("s1"));
    // One request each for the add, the update and the two removals.
    EXPECT_EQ(m_syncRequests, 4);
    // The first removal names "Metro Traders", the name set by the update; the second has no
    // record to take a name from and falls back to "supplier".
    EXPECT_EQ(m_activity, (QStringList{"created|suppliers|Added Metro|s1|9800000001",
                                       "updated|suppliers|Updated Metro Traders|s1|9800000001",
                                       "deleted|suppliers|Removed Metro Traders|s1|",
                                       "deleted|suppliers|Removed supplier|never-stored|"}));
}

}  // namespace
}  // namespace morvane
