// Whose data the device holds: the same owner again keeps everything, another owner finds every
// business box and business setting gone and the device's own settings kept.
#include "core/auth/local_user_data.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "core/auth/auth_session.h"
#include "core/data/stowbox_database.h"
#include "core/sync/sync_queue.h"
#include "features/customer/data/customer_model.h"
#include "features/customer/data/customer_payment_model.h"
#include "features/expense/data/expense_model.h"
#include "features/inventory/data/stock_lot_model.h"
#include "features/inventory/data/stock_movement_model.h"
#include "features/order/data/bill_model.h"
#include "features/product/data/product_model.h"
#include "features/purchase/data/purchase_invoice_model.h"
#include "features/purchase/data/supplier_model.h"
#include "features/purchase/data/supplier_payment_model.h"
#include "features/shop/data/shop_model.h"
#include "stowbox/testing/value_printers.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

using stowbox::Value;

// Settings that belong to the shop's business, and so go with a change of owner.
const char* const kBusinessSettings[] = {
    "last_bill_id",
    "shop_categories_v1",
    "custom_product_categories",
    "token_number_settings_v1",
    "token_seq_v1",
    "token_seq_date_v1",
    "restaurant_recent_product_ids",
    "restaurant_audit_log_v1",
    "activity_log_v1",
    "restaurant_tables_v1",
    "restaurant_sessions_v1",
    "restaurant_tables_seeded_v1",
    "waiter_can_bill_v1",
    "sync_updated_bill_b1",
    "img_ver_p1",
    "sync_image_cleared_p1",
    "sync_doc_ver_recipe_r1",
    "deleted_bill_b2",
    "deleted_stock_lot_l2",
    "sync_open_push_bills",
    "invoice_seq_2024",
    "last_sync_ok",
    // What the previous account left on the device that would act on the next one's shop.
    "held_carts_v2",
    "held_cart_v1",
    "print_outbox_v1",
    "pending_receipts_v1",
    "pending_receipts_sent_v1",
    "checkout_journal_v1",
    "void_journal_v1",
    "return_journal_v1",
    "stock_journal_v1",
    "counter_pin_cache_v1",
    "counter_pin_lockout_v1",
    "staff_role_v1",
};
// The device's own settings, and those that only look like business keys.
const char* const kDeviceSettings[] = {
    "onboarding_done_u12", "initial_setup_done_u12", "auth_user_id",
    "auth_sync_updated_x", "device_install_id",      "app_language_v1",
    "printer_profiles_v1", "desktop_fullscreen",     "last_bill_id_note",
};

// Works on a temporary shop database. fillBusinessData() puts one record in each box that
// businessBoxSizes() measures, so "all kept" is fourteen ones and "all wiped" is fourteen zeros. A
// box added to one of the two methods has to be added to the other, and the fourteens in the tests
// changed with it.
class LocalUserDataTest : public ::testing::Test {
protected:
    // Leaves the recorded owner alone, so the tests write "stowbox_owner_user_id" themselves.
    void fillBusinessData() {
        StowboxDatabase::productBox().put("p1", std::make_shared<ProductModel>());
        StowboxDatabase::billBox().put("b1", std::make_shared<BillModel>());
        StowboxDatabase::shopBox().put("shop_details", std::make_shared<ShopModel>());
        StowboxDatabase::stockMovementBox().put("m1", std::make_shared<StockMovementModel>());
        StowboxDatabase::expenseBox().put("e1", std::make_shared<ExpenseModel>());
        StowboxDatabase::customerBox().put("c1", std::make_shared<CustomerModel>());
        StowboxDatabase::customerPaymentBox().put("cp1", std::make_shared<CustomerPaymentModel>());
        StowboxDatabase::supplierBox().put("s1", std::make_shared<SupplierModel>());
        StowboxDatabase::purchaseInvoiceBox().put("pi1", std::make_shared<PurchaseInvoiceModel>());
        StowboxDatabase::stockLotBox().put("l1", std::make_shared<StockLotModel>());
        StowboxDatabase::supplierPaymentBox().put("sp1", std::make_shared<SupplierPaymentModel>());
        StowboxDatabase::recipeBox().put("r1", Value("{}"));
        // Uses the key that enqueue("b1", "bill") writes to as well. queueUnsyncedChange()
        // therefore replaces this entry instead of adding a second one, and the size of the queue
        // box stays 1.
        StowboxDatabase::syncQueueBox().put("bill|b1", Value("pending"));
        StowboxDatabase::activityLogBox().put(1, Value(R"({"summary":"Bill INV-1"})"));
        // Only the presence of these keys is tested, so one dummy value serves them all.
        for (const char* key : kBusinessSettings) m_db.settings().put(key, Value("x"));
        for (const char* key : kDeviceSettings) m_db.settings().put(key, Value("x"));
    }

    // The queue is measured with the business boxes although wipeBusinessData() empties it
    // separately, through SyncQueue::clear().
    std::vector<std::size_t> businessBoxSizes() const {
        return {StowboxDatabase::productBox().length(),
                StowboxDatabase::billBox().length(),
                StowboxDatabase::shopBox().length(),
                StowboxDatabase::stockMovementBox().length(),
                StowboxDatabase::expenseBox().length(),
                StowboxDatabase::customerBox().length(),
                StowboxDatabase::customerPaymentBox().length(),
                StowboxDatabase::supplierBox().length(),
                StowboxDatabase::purchaseInvoiceBox().length(),
                StowboxDatabase::stockLotBox().length(),
                StowboxDatabase::supplierPaymentBox().length(),
                StowboxDatabase::recipeBox().length(),
                StowboxDatabase::syncQueueBox().length(),
                StowboxDatabase::activityLogBox().length()};
    }

    // A change that never reached the server, as a writer leaves it in the queue.
    void queueUnsyncedChange() { SyncQueue(StowboxDatabase::syncQueueBox(), m_clock).enqueue("b1", "bill"); }
    // Lists directories only, so a plain file with a matching name does not count as data set
    // aside.
    QStringList setAsideFolders() const {
        return QDir(StowboxDatabase::folder()).entryList({"previous_owner_*"}, QDir::Dirs);
    }
    // A file that cannot be opened reads as empty. Two missing files would compare as equal, so a
    // caller has to check that the contents are not empty as well.
    static QByteArray fileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    test::FakeClock m_clock;
    test::TempShopDatabase m_db;
};

TEST_F(LocalUserDataTest, TheFirstSignInOnADeviceRecordsItsOwner) {
    // With no owner recorded the comparison in prepareForUser() fails for every id, so a first
    // sign-in counts as a change of owner.
    EXPECT_EQ(LocalUserData::ownerUserId(), std::nullopt);
    EXPECT_TRUE(LocalUserData::prepareForUser(12, m_clock));
    EXPECT_EQ(m_db.settings().get("stowbox_owner_user_id"), Value(12));
}

TEST_F(LocalUserDataTest, TheSameOwnerSigningInAgainKeepsTheBusinessData) {
    m_db.settings().put("stowbox_owner_user_id", Value("12"));  // an older version stored text
    fillBusinessData();

    // ownerUserId() parses the text "12" to the number 12, which equals the id given, so
    // prepareForUser() returns before it copies or wipes anything.
    EXPECT_FALSE(LocalUserData::prepareForUser(12, m_clock));
    // The parentheses matter: (14, 1) is fourteen ones, whereas braces would make a vector of the
    // two numbers 14 and 1.
    EXPECT_EQ(businessBoxSizes(), std::vector<std::size_t>(14, 1));
    for (const char* key : kBusinessSettings) EXPECT_TRUE(m_db.settings().containsKey(key)) << key;
}

TEST_F(LocalUserDataTest, AnotherOwnerFindsTheBusinessDataGoneAndTheDevicesSettingsKept) {
    m_db.settings().put("stowbox_owner_user_id", Value(12));
    fillBusinessData();

    EXPECT_TRUE(LocalUserData::prepareForUser(15, m_clock));

    EXPECT_EQ(businessBoxSizes(), std::vector<std::size_t>(14, 0));
    // Some of these keys, such as "restaurant_tables_v1", are in none of the lists in
    // local_user_data.cpp. They go through the clearAll() calls of the stores, so this loop covers
    // the whole wipe and not just deleteBusinessSettings().
    for (const char* key : kBusinessSettings) EXPECT_FALSE(m_db.settings().containsKey(key)) << key;
    // Two keys are near misses. "last_bill_id_note" only begins like "last_bill_id", which must
    // match as a whole, and "auth_sync_updated_x" has the prefix "sync_updated_" in its middle and
    // starts with the kept prefix "auth_".
    for (const char* key : kDeviceSettings) EXPECT_TRUE(m_db.settings().containsKey(key)) << key;
    EXPECT_EQ(LocalUserData::ownerUserId(), 15);
}

TEST_F(LocalUserDataTest, WithoutUnsyncedChangesNothingIsSetAside) {
    m_db.settings().put("stowbox_owner_user_id", Value(12));
    fillBusinessData();
    SyncQueue queue(StowboxDatabase::syncQueueBox(), m_clock);
    // The entry is queued and then marked as synced, so the queue box is not empty while its
    // unsynced count is 0. It is the count that decides whether a copy is made.
    queue.enqueue("p1", "product");
    queue.markOpenSynced(0);

    EXPECT_TRUE(LocalUserData::prepareForUser(15, m_clock));
    EXPECT_TRUE(setAsideFolders().isEmpty());
}

TEST_F(LocalUserDataTest, UnsyncedChangesOfThePreviousOwnerAreSetAsideBeforeTheWipe) {
    m_db.settings().put("stowbox_owner_user_id", Value(12));
    fillBusinessData();
    // Comes after fillBusinessData(), whose plain "pending" entry under the same key would
    // otherwise overwrite the real one.
    queueUnsyncedChange();
    const QDir data(StowboxDatabase::folder());
    // Read before the owner changes, because the wipe alters the live files. The five boxes are a
    // sample of those copied and include the queue and the settings, which are not in
    // businessBoxes().
    QMap<QString, QByteArray> before;
    for (const char* box : {"products", "bills", "recipe_docs", "sync_queue", "settings"})
        before.insert(box, fileBytes(data.filePath(QString(box) + ".stowbox")));

    EXPECT_TRUE(LocalUserData::prepareForUser(15, m_clock));

    const QStringList folders = setAsideFolders();
    // ASSERT, since folders[0] is read next and must exist.
    ASSERT_EQ(folders.size(), 1);
    // Compared down to the second; the real name goes on with the milliseconds.
    EXPECT_TRUE(folders[0].startsWith(
        "previous_owner_" + QDateTime::fromMSecsSinceEpoch(m_clock.nowMs()).toString(u"yyyyMMdd-HHmmss")));
    // The count expected below is made up of the 22 boxes of businessBoxes() and the four that
    // setAsideUnsyncedData() adds: the queue, the settings and the two boxes of change stamps. A
    // box added to either place raises it.
    const QDir aside(data.filePath(folders[0]));
    // The fourteen boxes, beside the bills their index by day, their three kept boxes and the
    // pictures they wait for, the stock movements' index, the recipe documents' index, the bills'
    // and the movements' change stamps, the floor's sessions with those kept by day, and the
    // activity log.
    EXPECT_EQ(aside.entryList({"*.stowbox"}, QDir::Files).size(), 26);
    for (auto box = before.cbegin(); box != before.cend(); ++box) {
        SCOPED_TRACE(box.key().toStdString());
        EXPECT_FALSE(box.value().isEmpty());
        // The settings copy was taken before the wipe deleted the previous owner's keys.
        EXPECT_EQ(fileBytes(aside.filePath(box.key() + ".stowbox")), box.value());
    }

    // The live boxes are emptied, not gone: the new owner's records go in as before.
    EXPECT_EQ(businessBoxSizes(), std::vector<std::size_t>(14, 0));
    // A length of 1 after this write shows both that the box still accepts records and that the
    // previous owner's "p1" is gone.
    StowboxDatabase::productBox().put("p2", std::make_shared<ProductModel>());
    EXPECT_EQ(StowboxDatabase::productBox().length(), 1u);
}

TEST_F(LocalUserDataTest, ACopyThatCannotBeWrittenStopsTheOwnerChangeBeforeAnythingIsWiped) {
    m_db.settings().put("stowbox_owner_user_id", Value(12));
    fillBusinessData();
    // Without an unsynced change no copy would be attempted, and the blocked path below would
    // never be reached.
    queueUnsyncedChange();
    // A plain file where the dated folder should go.
    const QString stamp = QDateTime::fromMSecsSinceEpoch(m_clock.nowMs()).toString(u"yyyyMMdd-HHmmss-zzz");
    // The name has to equal the one setAsideUnsyncedData() builds, down to the milliseconds. That
    // works because both take the time from m_clock, which the test does not advance.
    QFile blocker(QDir(StowboxDatabase::folder()).filePath("previous_owner_" + stamp));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // The copy comes before the wipe and before the new owner is recorded, so the exception leaves
    // both undone, as the next two checks confirm. A later sign-in of account 15 would start the
    // change again from the beginning.
    EXPECT_ANY_THROW(LocalUserData::prepareForUser(15, m_clock));
    EXPECT_EQ(businessBoxSizes(), std::vector<std::size_t>(14, 1));
    EXPECT_EQ(LocalUserData::ownerUserId(), 12);
}

TEST_F(LocalUserDataTest, ASignInOfAnotherAccountGoesLiveOnlyAfterThePreviousShopIsWiped) {
    m_db.settings().put("stowbox_owner_user_id", Value(12));
    fillBusinessData();
    bool wipedWhenLive = false;
    // The listener records the state at the moment the session announces itself. Looking only
    // after adoptSession() had returned could not tell whether the wipe or the saving of the
    // session came first.
    const auto id = authRouterNotifier().addListener([&] {
        wipedWhenLive = AuthSession::instance().isLoggedIn() && StowboxDatabase::billBox().isEmpty() &&
                        LocalUserData::ownerUserId() == 15;
    });

    EXPECT_TRUE(LocalUserData::adoptSession("token-2", test::TempShopDatabase::owner(15), m_clock));
    // The listener refers to a local variable of this test, so it must not outlive it.
    authRouterNotifier().removeListener(id);

    EXPECT_TRUE(wipedWhenLive);
    EXPECT_EQ(AuthSession::instance().token(), "token-2");
    EXPECT_EQ(AuthSession::instance().user(), test::TempShopDatabase::owner(15));
    // Owner 15 is recorded by now, so the same account with a new token is no change of owner.
    EXPECT_FALSE(LocalUserData::adoptSession("token-3", test::TempShopDatabase::owner(15), m_clock));
}

TEST_F(LocalUserDataTest, AnAccountDeletionAlsoForgetsTheOwner) {
    m_db.settings().put("stowbox_owner_user_id", Value(12));
    fillBusinessData();
    // Unlike prepareForUser(), this makes no copy first and records no new owner.
    LocalUserData::wipeAfterAccountDelete();
    EXPECT_EQ(businessBoxSizes(), std::vector<std::size_t>(14, 0));
    // wipeBusinessData() alone keeps the owner's key, because isBusinessSetting() excludes it. It
    // is gone here because wipeAfterAccountDelete() deletes it in a step of its own.
    EXPECT_EQ(LocalUserData::ownerUserId(), std::nullopt);
    EXPECT_TRUE(m_db.settings().containsKey("device_install_id"));
}

}  // namespace
}  // namespace morvane
