// The pulled lists of parties, purchases, expenses and stock lots, each kind through the same
// rules: who wins by stamp, deletions, a bad record dropped alone, and the defaults of a record
// that carries little.
#include "core/sync/record_pull.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data/stowbox_database.h"
#include "core/sync/change_stamp.h"
#include "core/sync/sync_meta.h"
#include "features/customer/data/customer_model.h"
#include "features/customer/data/customer_payment_model.h"
#include "features/expense/data/expense_model.h"
#include "features/inventory/data/stock_lot_model.h"
#include "features/purchase/data/purchase_invoice_model.h"
#include "features/purchase/data/supplier_model.h"
#include "features/purchase/data/supplier_payment_model.h"
#include "tests/support/synced_shop_database.h"

namespace morvane {
namespace {

// A text field of each kind that tells one copy from another.
template <class Model>
std::optional<QString> markerOf(stowbox::Box<Model> box, const QString& id, QString Model::*field) {
    // No record and a record with empty text give different answers, so a test can tell a removal
    // from a blank field.
    const std::shared_ptr<Model> stored = box.get(stowbox::Key(id.toStdString()));
    if (!stored) return std::nullopt;
    return (*stored).*field;
}

// One row of the parameterized suite, which runs its tests once for each kind.
struct Kind {
    PulledRecordKind kind;
    // Becomes part of the test names, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // The JSON key; `marker` reads the model field that build fills from it.
    const char* markerKey;
    // Hides the model type, which differs from box to box, so that all rows fit in one vector.
    std::function<std::optional<QString>(const QString& id)> marker;
};

// Each marker has to be a field that build reads with pulledText, because one test puts a number
// there and expects the record to be dropped.
std::vector<Kind> kinds() {
    return {
        {PulledRecordKind::customer, "customers", "name",
         [](const QString& id) { return markerOf(StowboxDatabase::customerBox(), id, &CustomerModel::name); }},
        {PulledRecordKind::customerPayment, "customer_payments", "note",
         [](const QString& id) { return markerOf(StowboxDatabase::customerPaymentBox(), id, &CustomerPaymentModel::note); }},
        {PulledRecordKind::expense, "expenses", "title",
         [](const QString& id) { return markerOf(StowboxDatabase::expenseBox(), id, &ExpenseModel::title); }},
        {PulledRecordKind::supplier, "suppliers", "name",
         [](const QString& id) { return markerOf(StowboxDatabase::supplierBox(), id, &SupplierModel::name); }},
        {PulledRecordKind::purchase, "purchase_invoices", "notes",
         [](const QString& id) { return markerOf(StowboxDatabase::purchaseInvoiceBox(), id, &PurchaseInvoiceModel::notes); }},
        {PulledRecordKind::supplierPayment, "supplier_payments", "note",
         [](const QString& id) { return markerOf(StowboxDatabase::supplierPaymentBox(), id, &SupplierPaymentModel::note); }},
        {PulledRecordKind::stockLot, "stock_lots", "batch_no",
         [](const QString& id) { return markerOf(StowboxDatabase::stockLotBox(), id, &StockLotModel::batchNo); }},
    };
}

// The pulls of one test share m_meta, so a later pull meets the stamps the earlier ones left.
class RecordPullTest : public ::testing::TestWithParam<Kind> {
protected:
    void pull(const SyncJson& list) { applyPulledRecords(GetParam().kind, &list, m_meta); }
    SyncJson record(const char* id, const char* marker, std::int64_t stamp) const {
        return {{"id", id}, {GetParam().markerKey, marker}, {"updated_at_ms", stamp}};
    }
    std::optional<QString> marker(const char* id) const { return GetParam().marker(QString::fromLatin1(id)); }
    QString entity() const { return pulledEntity(GetParam().kind); }

    test::SyncedShopDatabase m_shop;
    // The two references bind to members of m_shop, which therefore has to be declared above them.
    SyncMeta& m_meta = m_shop.meta;
    SyncQueue& m_queue = m_shop.queue;
};

TEST_P(RecordPullTest, TheNewerOrEqualStampWinsAndANewRecordIsAlwaysTaken) {
    // "new" carries stamp 0, which is not below the 0 assumed for an unknown id, so it is taken.
    pull(SyncJson::array({record("r1", "first", 100), record("r2", "first", 100), record("new", "server", 0)}));
    ASSERT_EQ(marker("r1"), "first");
    EXPECT_EQ(m_meta.updatedAt(entity(), "r1"), 100);

    // Both records stand at 100. The copy at 100 is not older and wins; the one at 99 is, so r2
    // keeps its text and its stamp.
    pull(SyncJson::array({record("r1", "equal", 100), record("r2", "older", 99)}));
    EXPECT_EQ(marker("r1"), "equal");
    EXPECT_EQ(marker("r2"), "first");
    EXPECT_EQ(m_meta.updatedAt(entity(), "r2"), 100);
    EXPECT_EQ(marker("new"), "server");
    EXPECT_TRUE(m_queue.openRecords().empty());  // the server's copies go nowhere
}

TEST_P(RecordPullTest, ARecordOfTheWrongKindIsDroppedAloneAndTheRestIsApplied) {
    SyncJson bad = record("bad", "x", 10);
    // A number where build expects text makes the whole record fail, not just the field.
    bad[GetParam().markerKey] = 42;
    SyncJson textStamp = record("text-stamp", "x", 10);
    // Digits in a text are not converted: a stamp has to be a number.
    textStamp["updated_at_ms"] = "10";
    // The bad entries sit between two good ones, so the test fails both when the walk stops at the
    // first of them and when an error discards what came before.
    pull(SyncJson::array({record("before", "kept", 10), bad, textStamp, "not a map", SyncJson{{"id", ""}},
                          record("after", "kept", 10)}));
    EXPECT_EQ(marker("before"), "kept");
    EXPECT_EQ(marker("after"), "kept");
    EXPECT_EQ(marker("bad"), std::nullopt);
    EXPECT_EQ(marker("text-stamp"), std::nullopt);
}

TEST_P(RecordPullTest, ADeletionRemovesTheRecordUnlessTheLocalCopyIsNewer) {
    pull(SyncJson::array({record("gone", "here", 100), record("kept", "here", 100)}));
    // Covers both spellings of the mark and both sides of the tie: 100 against 100 removes the
    // record, 99 against 100 does not.
    pull(SyncJson::array({SyncJson{{"id", "gone"}, {"is_deleted", true}, {"updated_at_ms", 100}},
                          SyncJson{{"id", "kept"}, {"isDeleted", true}, {"updated_at_ms", 99}}}));
    EXPECT_EQ(marker("gone"), std::nullopt);
    // The stamp outlives the record, which is what lets older copies be recognized later.
    EXPECT_EQ(m_meta.updatedAt(entity(), "gone"), 100);
    EXPECT_EQ(marker("kept"), "here");
}

TEST_P(RecordPullTest, AnOlderCopyNeverBringsBackARecordDeletedHereOrByTheServer) {
    pull(SyncJson::array({record("theirs", "live", 100), record("mine", "live", 100)}));
    // For "mine" this mark only empties the box. The deletion that counts is the one markDeleted
    // records at 200, so both records end up deleted at 200 and the copies from 150 must lose.
    pull(SyncJson::array({SyncJson{{"id", "theirs"}, {"is_deleted", true}, {"updated_at_ms", 200}},
                          SyncJson{{"id", "mine"}, {"is_deleted", true}, {"updated_at_ms", 100}}}));
    // As a user's deletion leaves it: the record gone, marked deleted here at its own time.
    m_meta.markDeleted(entity(), QStringLiteral("mine"), 200);

    // A later pull, or a counter's push that the server passes on, with the copy before the deletion.
    pull(SyncJson::array({record("theirs", "live", 150), record("mine", "live", 150)}));
    EXPECT_EQ(marker("theirs"), std::nullopt);
    EXPECT_EQ(marker("mine"), std::nullopt);
    // An edit made after the deletion is a record again.
    pull(SyncJson::array({record("theirs", "edited", 250)}));
    EXPECT_EQ(marker("theirs"), "edited");
}

// A counter whose clock says 2100 stamps its copy and its deletion in 2100; taken as it stands,
// either would outrank every later copy of the record for the rest of the century.
TEST_P(RecordPullTest, AStampFarAheadOfThisClockDoesNotHideTheCopiesAfterIt) {
    constexpr std::int64_t kNow = 1'750'000'000'000;
    constexpr std::int64_t kYear2100 = 4'102'444'800'000;
    // Set before the pull, because the limit on a stamp is counted from the clock at that moment.
    m_shop.clock.setNowMs(kNow);
    pull(SyncJson::array({record("ahead", "from 2100", kYear2100), record("gone", "live", kNow - 10)}));
    EXPECT_EQ(marker("ahead"), "from 2100");
    // What is kept is the limit, now plus the allowance, and not the year 2100.
    EXPECT_EQ(m_meta.updatedAt(entity(), "ahead"), kNow + kPeerClockAheadMs);
    pull(SyncJson::array({SyncJson{{"id", "gone"}, {"is_deleted", true}, {"updated_at_ms", kYear2100}}}));
    EXPECT_EQ(marker("gone"), std::nullopt);

    // Within the allowance a copy is ordered by its own stamp.
    pull(SyncJson::array({record("ahead", "too early", kNow + kPeerClockAheadMs - 1)}));
    EXPECT_EQ(marker("ahead"), "from 2100");
    // Moves the clock 1,000 ms past the kept stamp. The next copies, 500 ms past it, are then no
    // longer ahead of the clock and outrank both the record and the deletion that were held to the
    // limit.
    m_shop.clock.setNowMs(kNow + kPeerClockAheadMs + 1'000);
    pull(SyncJson::array({record("ahead", "edited", kNow + kPeerClockAheadMs + 500),
                          record("gone", "back", kNow + kPeerClockAheadMs + 500)}));
    EXPECT_EQ(marker("ahead"), "edited");
    EXPECT_EQ(marker("gone"), "back");
}

TEST_P(RecordPullTest, TheServersCopyOfAConflictReplacesTheLocalRecordOrRemovesIt) {
    // Stored at 300, both records would win over the server's 100 in a normal pull, so the results
    // below can only come from the missing stamp check.
    pull(SyncJson::array({record("kept", "local", 300), record("gone", "local", 300)}));
    // The cut of 400 would matter only to a copy without a change time.
    keepServerCopy(GetParam().kind, QStringLiteral("kept"), record("kept", "server", 100), 400);
    keepServerCopy(GetParam().kind, QStringLiteral("gone"),
                   SyncJson{{"id", "gone"}, {"is_deleted", true}, {"updated_at_ms", 100}}, 400);
    EXPECT_EQ(marker("kept"), "server");
    EXPECT_EQ(marker("gone"), std::nullopt);
    // Leads from the kind to its name and back, which fails for a kind left out of kAllKinds.
    EXPECT_EQ(pulledKindOf(entity()), GetParam().kind);
}

TEST_P(RecordPullTest, TheLastRecordOfAnIdInOneListWins) {
    // Neither copy is older than the local stamp from before the pull, so their order in the list
    // decides.
    pull(SyncJson::array({record("r1", "first", 5), record("r1", "second", 5)}));
    EXPECT_EQ(marker("r1"), "second");
}

TEST_P(RecordPullTest, ARecordWithOnlyItsCreationTimeIsStampedWithIt) {
    // Without updated_at_ms, the kind's kStampFallbackKey decides the stamp. A customer ends at 0
    // and is still taken, as nothing local is newer.
    pull(SyncJson::array({SyncJson{{"id", "r1"}, {GetParam().markerKey, "m"}, {"created_at_ms", 700}}}));
    ASSERT_EQ(marker("r1"), "m");
    // Customers take their stamp from "updatedAtMs" instead: without it they have none.
    EXPECT_EQ(m_meta.updatedAt(entity(), "r1"), GetParam().kind == PulledRecordKind::customer ? 0 : 700);
}

// The row's name ends each test's name, so a failure shows which kind broke.
INSTANTIATE_TEST_SUITE_P(Kinds, RecordPullTest, ::testing::ValuesIn(kinds()),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

// Takes the kind with each pull, since these defaults belong to single fields of single kinds and
// cannot run over all rows.
class RecordPullDefaultsTest : public ::testing::Test {
protected:
    void pull(PulledRecordKind kind, const SyncJson& list) { applyPulledRecords(kind, &list, m_meta); }

    test::SyncedShopDatabase m_shop;
    SyncMeta& m_meta = m_shop.meta;
};

TEST_F(RecordPullDefaultsTest, ARecordThatCarriesLittleTakesTheDefaults) {
    // The outer braces make the list, even around one record, and the next ones the record.
    pull(PulledRecordKind::expense, {{{"id", "e1"}, {"updated_at_ms", 900}}});
    const std::shared_ptr<ExpenseModel> expense = StowboxDatabase::expenseBox().get(stowbox::Key("e1"));
    EXPECT_EQ(expense->category, "other");
    EXPECT_EQ(expense->paymentMode, "cash");
    // Neither date was sent, so both come from the stamp.
    EXPECT_EQ(expense->dateMs, 900);
    EXPECT_EQ(expense->createdAtMs, 900);

    // Uses the second spelling of the product key and no stamp at all; the lot is new, so it is
    // taken all the same.
    pull(PulledRecordKind::stockLot, {{{"id", "l1"}, {"productId", "p1"}, {"qty", 4}}});
    const std::shared_ptr<StockLotModel> lot = StowboxDatabase::stockLotBox().get(stowbox::Key("l1"));
    EXPECT_EQ(lot->source, "OPEN");
    EXPECT_EQ(lot->expiryMs, std::nullopt);
    EXPECT_EQ(lot->productId, "p1");
    EXPECT_EQ(lot->qty, 4);

    // The three sources of linesJson in turn: an array that is written out as text, text that
    // passes through unchanged, and neither, which gives an empty list.
    pull(PulledRecordKind::purchase,
         {{{"id", "with-lines"}, {"lines", {{{"productId", "p1"}, {"qty", 2}}}}},
          {{"id", "text-lines"}, {"linesJson", "[{\"qty\":1}]"}},
          {{"id", "no-lines"}}});
    const auto lines = [](const char* id) {
        return StowboxDatabase::purchaseInvoiceBox().get(stowbox::Key(id))->linesJson;
    };
    EXPECT_EQ(lines("with-lines"), "[{\"productId\":\"p1\",\"qty\":2}]");
    EXPECT_EQ(lines("text-lines"), "[{\"qty\":1}]");
    EXPECT_EQ(lines("no-lines"), "[]");

    // What was paid as the invoice came in travels beside the paid amount later payments raise.
    pull(PulledRecordKind::purchase, {{{"id", "kept"}, {"paid_amount", 1800.0}, {"paid_at_entry", 900.0}}});
    EXPECT_EQ(StowboxDatabase::purchaseInvoiceBox().get(stowbox::Key("kept"))->paidAtEntry, 900.0);
    // Must be unset and not 0, which would claim that nothing was paid at entry.
    EXPECT_EQ(StowboxDatabase::purchaseInvoiceBox().get(stowbox::Key("no-lines"))->paidAtEntry, std::nullopt);

    // The GST an invoice recorded comes with it; one from a counter that never recorded any reads
    // as "no GST recorded", and a supplier without a GSTIN as unregistered.
    pull(PulledRecordKind::purchase,
         {{{"id", "taxed"}, {"supplier_gstin", "29ABCDE1234F1ZW"}, {"cost_includes_gst", true}, {"interstate", true}},
          {{"id", "unregistered"}, {"supplierGstin", ""}}});
    const auto gstOf = [](const char* id) { return StowboxDatabase::purchaseInvoiceBox().get(stowbox::Key(id))->toEntity().gst; };
    EXPECT_EQ(gstOf("taxed"), (PurchaseGst{"29ABCDE1234F1ZW", true, true}));
    EXPECT_EQ(gstOf("unregistered"), (PurchaseGst{"", false, false}));
    // "kept" was pulled without a GSTIN key and has no GST record at all, whereas "unregistered"
    // had the key with empty text and has one.
    EXPECT_EQ(gstOf("kept"), std::nullopt);
    // A supplier's GSTIN is plain text with no unset state, so a missing key reads as empty.
    pull(PulledRecordKind::supplier, {{{"id", "s-gst"}, {"name", "Shree"}, {"gstin", "27AAPFU0939F1ZV"}}, {{"id", "s-old"}, {"name", "Old"}}});
    EXPECT_EQ(StowboxDatabase::supplierBox().get(stowbox::Key("s-gst"))->gstin, "27AAPFU0939F1ZV");
    EXPECT_EQ(StowboxDatabase::supplierBox().get(stowbox::Key("s-old"))->gstin, "");
}

TEST_F(RecordPullDefaultsTest, CustomersAndTheirPaymentsKeepTheServersVersion) {
    pull(PulledRecordKind::customer, {{{"id", "c1"}, {"version", 3}, {"updated_at_ms", 5}}});
    pull(PulledRecordKind::customerPayment, {{{"id", "p1"}, {"version", 8}, {"updated_at_ms", 5}}});
    // The expense is sent a version too, so the 0 below shows that it was passed over, not that it
    // was absent.
    pull(PulledRecordKind::expense, {{{"id", "e1"}, {"version", 2}, {"updated_at_ms", 5}}});
    EXPECT_EQ(m_meta.docVersion("customer", "c1"), 3);
    EXPECT_EQ(m_meta.docVersion("customer_payment", "p1"), 8);
    EXPECT_EQ(m_meta.docVersion("expense", "e1"), 0);
}

}  // namespace
}  // namespace morvane
