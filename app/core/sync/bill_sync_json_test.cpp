// Bills between counters: the push list and its tombstones, the reader's defaults, flags and
// kinds, line pictures, and the merge of pulled bills by stamp.
#include "core/sync/bill_sync_json.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <string>
#include <vector>

#include "core/data/stowbox_database.h"
#include "core/media/picture_folders.h"
#include "core/sync/bill_pull.h"
#include "tests/support/picture_files.h"
#include "tests/support/started_task.h"
#include "tests/support/synced_shop_database.h"

namespace morvane {
namespace {

// Returns the keys in the object's own iteration order. The order checks below depend on SyncJson
// keeping the order of insertion; a JSON type that sorts its keys would fail them.
std::vector<std::string> keysOf(const SyncJson& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// Gives each test its own shop database with sync metadata and its own picture folders. Bills are
// put straight into the box, so a stamp exists only where a test asks for one, which is how the
// fallback to the creation time can be tried.
class BillSyncJsonTest : public ::testing::Test {
protected:
    // The bill number is built from the id, as in INV-equal, so a test can tell whether a pull has
    // replaced the bill. Without `stamp` the metadata knows nothing of it.
    void store(const char* id, std::int64_t createdAtMs, std::optional<std::int64_t> stamp = std::nullopt,
               QList<BillLineItemModel> items = {}) {
        auto bill = std::make_shared<BillModel>();
        bill->id = id;
        bill->billNo = QStringLiteral("INV-%1").arg(id);
        bill->createdAtMs = createdAtMs;
        bill->items = std::move(items);
        bill->cashAmount = 250;
        bill->total = 250;
        StowboxDatabase::billBox().put(stowbox::Key(id), bill);
        if (stamp) m_shop.meta.touchBill(id, {.atMs = *stamp});
    }
    // Asks for pictures, so lines take the encoding path, and gives no `changed` list, so the
    // bills are found through the metadata's stamps.
    SyncJson payload(std::int64_t since) { return test::finish(billsPayload(since, true, m_shop.meta)); }
    std::vector<std::string> idsOf(const SyncJson& list) {
        std::vector<std::string> ids;
        // The dagger marks tombstones, so one list of texts shows both the order and the kind of
        // the entries.
        for (const SyncJson& bill : list) ids.push_back(bill["id"].get<std::string>() + (bill.contains("is_deleted") ? "†" : ""));
        return ids;
    }
    // Null when the box holds no such bill, which the tests use to check deletions.
    std::shared_ptr<BillModel> stored(const char* id) { return StowboxDatabase::billBox().get(stowbox::Key(id)); }

    test::SyncedShopDatabase m_shop;
    test::TempPictureFolders m_pictures;
};

// The bounds are exclusive: with 500 as the start, the bill stamped 500 stays out and the one
// stamped 501 goes, and the deletion at 400 is too old.
TEST_F(BillSyncJsonTest, ThePushListHoldsBillsChangedSinceThenTheirTombstones) {
    store("at", 1, 500);
    store("after", 1, 501);
    store("unstamped", 800);
    store("again", 1, 900);
    m_shop.meta.markBillDeleted("gone", 700);
    m_shop.meta.markBillDeleted("again", 700);  // saved again under the same id: not a tombstone
    m_shop.meta.markBillDeleted("old", 400);

    // "after" and "again" were both made at 1, so their ids decide; "unstamped", made at 800,
    // comes later although its sync time lies between theirs.
    EXPECT_EQ(idsOf(payload(500)), (std::vector<std::string>{"after", "again", "unstamped", "gone†"}));
    // From 0 all bills and deletions go. The tombstones are not in order of deletion, as "old" was
    // deleted at 400 and "gone" at 700.
    EXPECT_EQ(idsOf(payload(0)), (std::vector<std::string>{"after", "again", "at", "unstamped", "gone†", "old†"}));
    // Four bills come first, so index 3 is "unstamped" and index 4 the first tombstone.
    const SyncJson all = payload(0);
    EXPECT_EQ(all[3]["updated_at_ms"], 800);  // never stamped: its creation time
    // Comparing the whole object also proves that a tombstone carries no further keys.
    EXPECT_EQ(all[4], (SyncJson{{"id", "gone"}, {"is_deleted", true}, {"updated_at_ms", 700}}));
}

TEST_F(BillSyncJsonTest, OfflineBillsGoInTheOrderTheyWereSoldWhateverTheirIds) {
    // Ids are random: the later sale may sort first. The server numbers them as they arrive.
    store("z-first", 100, 500);
    // All three share the stamp 500, so only the creation time can explain the result; sorted by
    // id, this one would come first.
    store("a-second", 200, 500);
    store("m-third", 300, 500);
    // A start above 0 sends the bills through the sorted set of ids in billsToConsider, whose
    // order the later sort has to undo.
    EXPECT_EQ(idsOf(payload(400)), (std::vector<std::string>{"z-first", "a-second", "m-third"}));
}

TEST_F(BillSyncJsonTest, ABillObjectKeepsTheKeyOrderAndSaysHowItWasSettled) {
    // Only two fields are set, which shows that the keys of the others are written all the same.
    BillLineItemModel line;
    line.productId = QStringLiteral("p1");
    line.name = QStringLiteral("Tea");
    store("b1", 10, 20, {line});
    // The version is kept in the metadata and not in the bill, and must come out as
    // "base_version".
    m_shop.meta.setDocVersion("bill", "b1", 6);
    const SyncJson bill = payload(0)[0];
    // The list is exact, so a key added to billObject has to be added here at the same place.
    EXPECT_EQ(keysOf(bill), (std::vector<std::string>{"id",
                                                      "bill_no",
                                                      "created_at_ms",
                                                      "updated_at_ms",
                                                      "subtotal",
                                                      "discount_type",
                                                      "discount_value",
                                                      "discount_amount",
                                                      "gst_percent",
                                                      "gst_amount",
                                                      "cgst_amount",
                                                      "sgst_amount",
                                                      "igst_amount",
                                                      "is_interstate",
                                                      "shop_gstin",
                                                      "customer_gstin",
                                                      "total",
                                                      "payment_method",
                                                      "is_paid",
                                                      "is_voided",
                                                      "customer_name",
                                                      "customer_mobile",
                                                      "notes",
                                                      "cash_amount",
                                                      "card_amount",
                                                      "upi_amount",
                                                      "due_amount",
                                                      "cash_received",
                                                      "table_id",
                                                      "table_label",
                                                      "waiter_name",
                                                      "guest_count",
                                                      "session_id",
                                                      "round_off_amount",
                                                      "service_charge_amount",
                                                      "gst_inclusive",
                                                      "token_no",
                                                      "provisional_no",
                                                      "base_version",
                                                      "settlement_summary",
                                                      "items"}));
    // Pictures were asked for, yet "image_b64" and "image_ext" are absent because the line has no
    // picture that could be encoded.
    EXPECT_EQ(keysOf(bill["items"][0]),
              (std::vector<std::string>{"product_id", "name", "barcode", "price", "quantity", "note",
                                        "discount_percent", "returned_qty", "mrp", "batch_no", "expiry_ms",
                                        "serial_number", "unit", "variant_label", "imagePath", "hsn_code",
                                        "gst_rate"}));
    // The 250 in cash comes from store(); tenders that were not used are still named, with 0.0.
    EXPECT_EQ(bill["settlement_summary"], "Cash 250.0 \u00b7 Card 0.0 \u00b7 UPI 0.0 \u00b7 Due 0.0");
    EXPECT_EQ(bill["base_version"], 6);
}

TEST_F(BillSyncJsonTest, ABillThatCarriesLittleReadsWithTheDefaults) {
    // Uses the camelCase spellings on purpose, and passes no stored bill, so whatever the object
    // lacks must come from the reader's defaults.
    const BillModel bill = billFromJson({{"id", "b1"}, {"billNo", "INV/7"}, {"isPaid", true}}, nullptr);
    EXPECT_EQ(bill.billNo, "INV/7");
    EXPECT_TRUE(bill.isPaid);
    EXPECT_EQ(bill.paymentMethod, "cash");
    EXPECT_EQ(bill.discountType, "none");
    EXPECT_EQ(bill.customerName, "Walk-in Customer");
    EXPECT_EQ(bill.total, 0);
    EXPECT_EQ(bill.cashReceived, 0) << "a counter that keeps no cash received prints no change";
    EXPECT_TRUE(bill.items.isEmpty());
}

// Another counter, a restore or the server's copy replacing this one's keeps the change its receipt says.
TEST_F(BillSyncJsonTest, TheCashHandedOverGoesToTheServerAndComesBack) {
    // The amounts are chosen so that the change is neither zero nor a round number: 130000 handed
    // over less 123456 due is 6544.
    const BillModel sent = BillModel::fromEntity(
        Bill{.id = "b1", .billNo = "INV/8", .total = 123456, .cashAmount = 123456, .cashReceived = 130000});
    const SyncJson json = billJson(sent, 10);
    EXPECT_EQ(json["cash_received"], 130000.0);
    // The change is worked out from the bill read back, so it is right only if both the total and
    // the cash received survive the trip.
    EXPECT_EQ(billFromJson(json, nullptr).toEntity().changeGiven(), 6544);
}

TEST_F(BillSyncJsonTest, FlagsAndKindsReadTheWayTheWriterWritesThem) {
    // Each row is a whole object with a single difference, since 1 counts under the first key but
    // not under the camelCase one.
    const struct {
        const char* name;
        SyncJson object;
        bool paid;
    } flags[] = {
        {"1 under the first key", {{"is_paid", 1}}, true},
        {"1 under the camelCase key", {{"isPaid", 1}}, false},
        {"a text", {{"is_paid", "true"}}, false},
        {"true under either key", {{"is_paid", false}, {"isPaid", true}}, true},
    };
    for (const auto& f : flags) {
        // Names the failing row in the test output.
        SCOPED_TRACE(f.name);
        EXPECT_EQ(billFromJson(f.object, nullptr).isPaid, f.paid);
    }
    // The number is beyond 32 bits (the unsigned limit is 4294967295), so this also shows that no
    // digits are lost on the way to text.
    EXPECT_EQ(billFromJson({{"customer_mobile", 9876543210}}, nullptr).customerMobile, "9876543210");
    // The customer's name is read strictly, unlike the mobile number above: a number in its place
    // is refused and not turned into text.
    EXPECT_THROW(billFromJson({{"customer_name", 12}}, nullptr), SyncTypeError);
    // A number written as text is not parsed, even when its digits are plain.
    EXPECT_THROW(billFromJson({{"total", "250"}}, nullptr), SyncTypeError);
    // The error comes from within a line and passes through billFromJson, so one bad line value
    // refuses the whole bill.
    EXPECT_THROW(billFromJson({{"items", {{{"name", 3}}}}}, nullptr), SyncTypeError);
}

TEST_F(BillSyncJsonTest, LinePicturesComeFromTheDataThenTheStoredLineThenOnlyAPathOfOurOwn) {
    const QString data = QString::fromLatin1(test::pictureBytes({6, 6}).toBase64());
    const QString ours = m_pictures.write("product_images/tea.jpg", test::pictureBytes({4, 4}));
    // This file does exist and is a real picture, so it can be refused only because it lies
    // outside the picture folders.
    const QString foreign = m_pictures.write("elsewhere/tea.jpg", test::pictureBytes({4, 4}));
    BillModel local;
    BillLineItemModel kept;
    kept.imagePath = ours;
    // Two stored lines cover positions 0 and 1 only. Position 0 shows that carried data wins over
    // a stored picture, while positions 2 and 3 have to rely on their own paths.
    local.items = {kept, kept};

    const BillModel bill = billFromJson(
        {{"id", "b1"},
         {"items",
          {{{"name", "with data"}, {"image_b64", data.toStdString()}, {"image_ext", ".PNG"}},
           {{"name", "stored line"}},
           {{"name", "foreign path"}, {"imagePath", foreign.toStdString()}},
           {{"name", "our path"}, {"image_path", ours.toStdString()}}}}},
        &local);
    ASSERT_EQ(bill.items.size(), 4);
    // An absent path becomes an empty one here, so a failure shows as a wrong file name and not as
    // access to an empty optional.
    const QFileInfo written(bill.items[0].imagePath.value_or(QString()));
    // The dot and the capitals of ".PNG" are gone, and 0 is the line's position.
    EXPECT_EQ(written.fileName(), "b1_0.png");
    EXPECT_EQ(written.dir().dirName(), PictureFolders::name(PictureFolder::billItemImages));
    EXPECT_EQ(bill.items[1].imagePath, ours);
    EXPECT_EQ(bill.items[2].imagePath, std::nullopt);  // a path of another device leads nowhere here
    // This path came under "image_path", the second spelling the reader accepts.
    EXPECT_EQ(bill.items[3].imagePath, ours);
}

TEST_F(BillSyncJsonTest, PulledBillsFollowTheStampsAndDeletionsAreRemembered) {
    store("equal", 10, 500);
    store("newer-here", 10, 500);
    store("unstamped", 700);
    store("delete-me", 10, 500);
    store("keep-me", 10, 500);
    m_shop.meta.setLastPushMs(500);  // the server has taken them
    // The text in "total" makes the reader throw. It stands before "new" in the list to show that
    // one unreadable bill does not stop those after it.
    SyncJson bad{{"id", "bad"}, {"total", "lots"}, {"updated_at_ms", 900}};
    // On equal stamps the pulled bill wins (500 against 500), and 499 loses to 500. The deletions
    // follow the same comparison: 600 removes a bill stamped 500, 400 does not.
    applyPulledBills(SyncJson::array({
                         SyncJson{{"id", "equal"}, {"bill_no", "INV/1"}, {"updated_at_ms", 500}, {"version", 3}},
                         SyncJson{{"id", "newer-here"}, {"bill_no", "INV/2"}, {"updated_at_ms", 499}},
                         SyncJson{{"id", "unstamped"}, {"bill_no", "INV/3"}, {"created_at_ms", 699}},
                         SyncJson{{"id", "delete-me"}, {"is_deleted", true}, {"updated_at_ms", 600}},
                         SyncJson{{"id", "keep-me"}, {"is_deleted", true}, {"updated_at_ms", 400}},
                         bad,
                         SyncJson{{"id", "new"}, {"bill_no", "INV/4"}, {"updated_at_ms", 1}, {"version", "x"}},
                     }),
                     m_shop.meta);
    EXPECT_EQ(stored("equal")->billNo, "INV/1");
    EXPECT_EQ(m_shop.meta.docVersion("bill", "equal"), 3);
    EXPECT_EQ(stored("newer-here")->billNo, "INV-newer-here");
    EXPECT_EQ(stored("unstamped")->billNo, "INV-unstamped");  // its creation time, 700, is newer
    EXPECT_FALSE(stored("delete-me"));
    EXPECT_EQ(m_shop.meta.deletedBills().at("delete-me"), 600);
    // The stamp remains after the bill is gone, at the time of the deletion.
    EXPECT_EQ(m_shop.meta.updatedAt("bill", "delete-me"), 600);
    EXPECT_TRUE(stored("keep-me"));
    EXPECT_FALSE(stored("bad"));
    EXPECT_EQ(stored("new")->billNo, "INV/4");  // a version that cannot be read leaves it without one
    EXPECT_EQ(m_shop.meta.updatedAt("bill", "new"), 1);

    // The bills' index by day followed the pull's writes and its deletion.
    BillBox bills = StowboxDatabase::billBox();
    EXPECT_FALSE(bills.reconcile());
    std::set<QString> listed;
    // The widest possible range lists bills whatever creation time they were read with, including
    // those whose pulled object carried none.
    for (const auto& bill : bills.between(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()))
        listed.insert(bill->id);
    // Neither the deleted bill nor the unreadable one is listed, while the bills that kept their
    // local copy still are.
    EXPECT_EQ(listed, (std::set<QString>{"equal", "newer-here", "unstamped", "keep-me", "new"}));
}

}  // namespace
}  // namespace morvane
