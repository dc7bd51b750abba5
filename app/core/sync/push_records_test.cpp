// The push objects of the records sent as stored: their keys in order, which stamp picks them, and
// what a record never stamped counts as.
#include "core/sync/push_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/data/stowbox_database.h"
#include "core/sync/record_pull.h"
#include "core/sync/sync_meta.h"
#include "features/customer/data/customer_model.h"
#include "features/customer/data/customer_payment_model.h"
#include "features/expense/data/expense_model.h"
#include "features/inventory/data/stock_lot_model.h"
#include "features/inventory/data/stock_movement_model.h"
#include "features/purchase/data/purchase_invoice_model.h"
#include "features/purchase/data/supplier_model.h"
#include "features/purchase/data/supplier_payment_model.h"
#include "tests/support/synced_shop_database.h"

namespace morvane {
namespace {

// Checks which records PushRecords lists for a push and what each object holds, against boxes and
// a SyncMeta set up afresh for each test. Records are written straight into the boxes without a
// stamp, so a test adds one through the meta when it needs one and can leave it out to see the
// record's own time used. A table of kinds feeds the same three tests to every list. The remaining
// tests cover what only some lists have: the cut for movements, GST on purchases and tombstones
// for lots.
template <class Box>
void store(Box box, const QString& id, std::int64_t createdAtMs, std::int64_t updatedAtMs = 0) {
    using Model = typename decltype(box.get(stowbox::Key("")))::element_type;
    auto record = std::make_shared<Model>();
    record->id = id;
    // Models name their creation time in one of two ways. The check depends on the template's
    // type, so the branch that doesn't fit is dropped and each model compiles with the field it
    // has.
    if constexpr (requires { record->createdAt; })
        record->createdAt = createdAtMs;
    else
        record->createdAtMs = createdAtMs;
    // For a model without this field the argument is dropped silently, so passing an update time
    // proves nothing about such a kind.
    if constexpr (requires { record->updatedAtMs; }) record->updatedAtMs = updatedAtMs;
    // The box key is the record's own id, which is why the id lists expected below are in the
    // order of the ids as text.
    box.put(stowbox::Key(id.toStdString()), record);
}

// One row of the table: how to store a record of the kind, how to list it, and what its object
// must look like.
struct Kind {
    // Used both as the type a stamp is recorded under and as the test's name suffix, so it must be
    // unique and hold only letters, digits and underscores.
    const char* entity;
    std::function<void(const QString& id, std::int64_t createdAtMs, std::int64_t updatedAtMs)> store;
    std::function<SyncJson(const PushRecords&, std::int64_t since)> list;
    std::vector<std::string> keys;
    // True when a record never stamped counts by its update time, false when it counts by its
    // creation time.
    bool fallsBackToUpdatedAt = false;
};

// A kind added here runs through every TEST_P below. Movements are listed with the largest
// possible cut, so that only `since` decides for them as for the others.
std::vector<Kind> kinds() {
    return {
        {"stock", [](auto id, auto c, auto u) { store(StowboxDatabase::stockMovementBox(), id, c, u); },
         [](const PushRecords& r, std::int64_t s) { return r.stockMovements(s, std::numeric_limits<std::int64_t>::max()); },
         {"id", "product_id", "product_name", "type", "quantity", "previous_stock", "new_stock", "unit_cost",
          "supplier", "reference_no", "note", "bill_id", "supplier_refund", "created_at_ms", "updated_at_ms"}},
        {"customer", [](auto id, auto c, auto u) { store(StowboxDatabase::customerBox(), id, c, u); },
         [](const PushRecords& r, std::int64_t s) { return r.customers(s); },
         {"id", "name", "mobile", "gstin", "credit_limit", "opening_due", "address", "notes", "base_version",
          "created_at_ms", "updated_at_ms"},
         true},
        {"customer_payment", [](auto id, auto c, auto u) { store(StowboxDatabase::customerPaymentBox(), id, c, u); },
         [](const PushRecords& r, std::int64_t s) { return r.customerPayments(s); },
         {"id", "customer_id", "customer_mobile", "bill_id", "amount", "payment_mode", "note", "base_version",
          "created_at_ms", "updated_at_ms"}},
        {"expense", [](auto id, auto c, auto u) { store(StowboxDatabase::expenseBox(), id, c, u); },
         [](const PushRecords& r, std::int64_t s) { return r.expenses(s); },
         {"id", "title", "category", "amount", "date_ms", "notes", "payment_mode", "created_at_ms", "updated_at_ms"}},
        {"supplier", [](auto id, auto c, auto u) { store(StowboxDatabase::supplierBox(), id, c, u); },
         [](const PushRecords& r, std::int64_t s) { return r.suppliers(s); },
         {"id", "name", "mobile", "address", "notes", "created_at_ms", "gstin", "updated_at_ms"}},
        {"purchase", [](auto id, auto c, auto u) { store(StowboxDatabase::purchaseInvoiceBox(), id, c, u); },
         [](const PushRecords& r, std::int64_t s) { return r.purchases(s); },
         {"id", "invoice_no", "supplier_id", "supplier_name", "date_ms", "lines_json", "subtotal", "paid_amount",
          "due_amount", "payment_mode", "notes", "created_at_ms", "updated_at_ms"}},
        {"supplier_payment", [](auto id, auto c, auto u) { store(StowboxDatabase::supplierPaymentBox(), id, c, u); },
         [](const PushRecords& r, std::int64_t s) { return r.supplierPayments(s); },
         {"id", "supplier_id", "invoice_id", "amount", "payment_mode", "note", "created_at_ms", "updated_at_ms"}},
        {"stock_lot", [](auto id, auto c, auto u) { store(StowboxDatabase::stockLotBox(), id, c, u); },
         [](const PushRecords& r, std::int64_t s) { return r.stockLots(s); },
         {"id", "product_id", "batch_no", "expiry_ms", "qty", "unit_cost", "source", "created_at_ms", "mfg_ms",
          "selling_price", "mrp", "supplier_name", "own_prices", "updated_at_ms"}},
    };
}

// The keys come in the object's iteration order. The expected lists are not alphabetical, so the
// comparison holds only while SyncJson keeps insertion order.
std::vector<std::string> keysOf(const SyncJson& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

std::vector<std::string> idsOf(const SyncJson& list) {
    std::vector<std::string> ids;
    for (const SyncJson& object : list) ids.push_back(object["id"].get<std::string>());
    return ids;
}

class PushRecordsTest : public ::testing::TestWithParam<Kind> {
protected:
    // Must stay the first member: the meta reference and the records object below are both bound
    // to it as they are initialised.
    test::SyncedShopDatabase m_shop;
    SyncMeta& m_meta = m_shop.meta;
    PushRecords m_records{m_meta};
};

TEST_P(PushRecordsTest, ObjectsKeepTheKeyOrderAndEndInTheStamp) {
    const Kind& kind = GetParam();
    kind.store("r1", 10, 10);
    // The stamp of 42 differs from the record's own times of 10, so the last check shows that the
    // stamp is what goes out.
    m_meta.touch(kind.entity, "r1", {.atMs = 42});
    const SyncJson list = kind.list(m_records, 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(keysOf(list[0]), kind.keys);
    EXPECT_EQ(list[0]["updated_at_ms"], 42);
}

TEST_P(PushRecordsTest, ARecordGoesWhenItsStampIsAfterSinceOrSinceIsZero) {
    const Kind& kind = GetParam();
    kind.store("at", 1, 1);
    kind.store("after", 1, 1);
    kind.store("before", 1, 1);
    // Own times are all 1, so only the stamps can tell the three apart. With `since` at 500, 501
    // goes, while 500 and 499 stay.
    m_meta.touch(kind.entity, "at", {.atMs = 500});
    m_meta.touch(kind.entity, "after", {.atMs = 501});
    m_meta.touch(kind.entity, "before", {.atMs = 499});
    EXPECT_EQ(idsOf(kind.list(m_records, 500)), (std::vector<std::string>{"after"}));
    // Stored as at, after, before but listed as after, at, before: the order is that of the keys,
    // not of storing or stamping.
    EXPECT_EQ(idsOf(kind.list(m_records, 0)), (std::vector<std::string>{"after", "at", "before"}));
}

TEST_P(PushRecordsTest, ARecordNeverStampedCountsItsOwnTime) {
    const Kind& kind = GetParam();
    kind.store("r1", 300, 700);
    // With 300 and 700 stored, a customer counts as 700 and the other kinds as 300. Listing from
    // 699 or 299 finds the record, and listing from exactly 700 or 300 does not.
    const std::int64_t own = kind.fallsBackToUpdatedAt ? 700 : 300;
    const SyncJson list = kind.list(m_records, own - 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["updated_at_ms"], own);
    EXPECT_TRUE(kind.list(m_records, own).empty());
}

// A push reads the movements never stamped by their day, from its mark up to its cut: one made
// after the cut goes with the next push, and is not read for this one.
TEST(PushedMovementsTest, AMovementNeverStampedGoesWithThePushWhoseCutItIsNotAfter) {
    test::SyncedShopDatabase shop;
    const PushRecords records(shop.meta);
    store(StowboxDatabase::stockMovementBox(), "early", 520);
    store(StowboxDatabase::stockMovementBox(), "late", 620);
    // The first push covers 501 to 600 and takes 520. The next starts at that cut and takes 620,
    // so neither movement is sent twice or missed.
    EXPECT_EQ(idsOf(records.stockMovements(500, 600)), (std::vector<std::string>{"early"}));
    EXPECT_EQ(idsOf(records.stockMovements(600, 700)), (std::vector<std::string>{"late"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, PushRecordsTest, ::testing::ValuesIn(kinds()),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.entity); });

class PurchaseGstPushTest : public ::testing::Test {
protected:
    test::SyncedShopDatabase m_shop;
    PushRecords m_records{m_shop.meta};
};

// An invoice's recorded GST goes after its other fields; one that never recorded any goes as
// invoices always went, so the counter that pulls it reads "no GST recorded".
TEST_F(PurchaseGstPushTest, AnInvoicesRecordedGstGoesAfterItsFieldsAndNoneGoesForOneWithout) {
    store(StowboxDatabase::purchaseInvoiceBox(), "old", 10);
    store(StowboxDatabase::purchaseInvoiceBox(), "taxed", 20);
    auto taxed = StowboxDatabase::purchaseInvoiceBox().get(stowbox::Key("taxed"));
    taxed->supplierGstin = QStringLiteral("29ABCDE1234F1ZW");
    taxed->costIncludesGst = true;
    taxed->interstate = true;
    StowboxDatabase::purchaseInvoiceBox().put(stowbox::Key("taxed"), taxed);
    const SyncJson list = m_records.purchases(0);
    ASSERT_EQ(list.size(), 2u);
    for (const SyncJson& invoice : list) {
        SCOPED_TRACE(invoice["id"].get<std::string>());
        const std::vector<std::string> keys = keysOf(invoice);
        if (invoice["id"] == "old") {
            EXPECT_FALSE(invoice.contains("supplier_gstin"));
            continue;
        }
        // The last key is the stamp, so the three before it are the GST fields, in this order.
        EXPECT_EQ(std::vector<std::string>(keys.end() - 4, keys.end() - 1),
                  (std::vector<std::string>{"supplier_gstin", "cost_includes_gst", "interstate"}));
        EXPECT_EQ(invoice["supplier_gstin"], "29ABCDE1234F1ZW");
        EXPECT_EQ(invoice["cost_includes_gst"], true);
        EXPECT_EQ(invoice["interstate"], true);
    }
}

class StockLotTombstoneTest : public ::testing::Test {
protected:
    test::SyncedShopDatabase m_shop;
    SyncMeta& m_meta = m_shop.meta;
    PushRecords m_records{m_meta};
};

TEST_F(StockLotTombstoneTest, ALotRemovedAfterTheMarkGoesOnceAsATombstoneUnlessItIsStoredAgain) {
    // "gone" and "old" are never stored as lots here, so their tombstones can come only from the
    // deletions the meta keeps.
    m_meta.markDeleted("stock_lot", "gone", 700);
    m_meta.markDeleted("stock_lot", "old", 400);
    m_meta.markDeleted("stock_lot", "again", 700);
    store(StowboxDatabase::stockLotBox(), "again", 1);  // made again under the same id: not a tombstone
    m_meta.touch("stock_lot", "again", {.atMs = 800});
    m_meta.markBillDeleted("bill-gone", 700);  // another kind's deletion is not a lot's

    const SyncJson list = m_records.stockLots(500);
    ASSERT_EQ(idsOf(list), (std::vector<std::string>{"again", "gone"}));
    // The whole object is compared, so a tombstone carrying any further lot field would fail.
    EXPECT_EQ(list[1], (SyncJson{{"id", "gone"}, {"is_deleted", true}, {"updated_at_ms", 700}}));
    EXPECT_FALSE(list[0].contains("is_deleted"));
    // "gone" was deleted at exactly 700, which is not after the mark, while "again" was stamped
    // 800 and still goes.
    EXPECT_EQ(idsOf(m_records.stockLots(700)), (std::vector<std::string>{"again"}));
    EXPECT_EQ(idsOf(m_records.stockLots(0)), (std::vector<std::string>{"again", "gone", "old"}));
}

TEST_F(StockLotTombstoneTest, APulledTombstoneRemovesTheLotAndIsNotSentBack) {
    store(StowboxDatabase::stockLotBox(), "lot", 1);
    // Stamped without queueing, so that the count of zero at the end speaks for the pull alone.
    m_meta.touch("stock_lot", "lot", {.atMs = 100, .enqueue = false});
    m_meta.setLastPushMs(100);  // the server has taken it
    // The deletion mark arrives here as the text "1", not the boolean this device sends, and must
    // still remove the lot.
    const SyncJson pulled = SyncJson::array({SyncJson{{"id", "lot"}, {"is_deleted", "1"}, {"updated_at_ms", 300}}});
    applyPulledRecords(PulledRecordKind::stockLot, &pulled, m_meta);
    EXPECT_FALSE(StowboxDatabase::stockLotBox().containsKey(stowbox::Key("lot")));
    // Listing from 0 leaves out nothing by time, so an empty list means that the pull left no
    // tombstone to send.
    EXPECT_TRUE(m_records.stockLots(0).empty());
    EXPECT_EQ(m_shop.queue.unsyncedCount(), 0);
}

}  // namespace
}  // namespace morvane
