// Shop categories: the merge of starter names, synced documents, custom names and product
// categories; creating and editing documents; the push and the pull with their stamps; and the
// item-groups list.
#include "core/catalog/category_helper.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/business/business_profile_settings.h"
#include "core/catalog/category_group_docs.h"
#include "core/data/stored_json.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "features/product/data/product_model.h"
#include "features/product/data/product_model_adapter.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "stowbox/testing/value_printers.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using stowbox::Value;

// Each test gets its own store, clock and helper. Members are built in the order declared and
// several take earlier ones by reference, so reordering them would hand a constructor an object
// that does not exist yet.
class CategoryHelperTest : public ::testing::Test {
protected:
    // The body runs after every member is built, so the helper already exists when the business
    // type is stored. The tests thus rely on the helper reading the type at each call, not in its
    // constructor.
    CategoryHelperTest() { m_settings.put("business_type_v1", "grocery"); }

    // Writes the list straight into the box, past the helper, so no stamps come with it. A test
    // that needs a stamp sets it with stampAt().
    void storeDocs(const char* json) {
        m_settings.put("shop_categories_v1", storedValueFromJson(Json::parse(json)));
    }
    std::optional<Value> docs() const { return m_settings.get("shop_categories_v1"); }
    static Value docsOf(const char* json) { return storedValueFromJson(Json::parse(json)); }
    // The id doubles as the product's name, as only the category matters to these tests.
    void addProduct(const char* id, const char* category) {
        m_products.put(id, std::make_shared<ProductModel>(
                               ProductModel::fromEntity({.id = id, .name = id, .category = category})));
    }
    // Reads the raw stored stamp; an absent one gives nullopt. Where a test needs the origin too,
    // it asks m_meta.changeStamp() instead.
    std::optional<Value> stamp(const std::string& id) const {
        return m_settings.get("sync_updated_category_" + id);
    }
    // A stamp stored as a bare number counts as a change made on this device, so payloadSince()
    // can send its document. Stamps taken from a pull are marked as the server's.
    void stampAt(const std::string& id, std::int64_t ms) {
        m_settings.put("sync_updated_category_" + id, ms);
    }
    void pull(const char* json) { m_categories.applySyncPull(Json::parse(json)); }

    // 0x1000 is 4096 ms. A document made at this time gets the id "cat_1000", the time in
    // hexadecimal, and the stamp 4096. The clock moves only when a test moves it.
    test::FakeClock m_clock{0x1000};
    test::TempStowbox m_stowbox;
    // An initializer used for its side effect: it registers the product adapter after the store
    // exists and before m_products opens its typed box. It has to stay between those two members.
    bool m_registered = [this] {
        m_stowbox.engine().registerAdapter<ProductModel>(std::make_shared<ProductModelAdapter>());
        return true;
    }();
    stowbox::Box<Value> m_settings = m_stowbox.box("settings");
    stowbox::Box<ProductModel> m_products = m_stowbox.box<ProductModel>("products");
    // The same box backs m_queue, so a test can see here whether anything was queued for sync.
    stowbox::Box<Value> m_queueBox = m_stowbox.box("sync_queue");
    SyncQueue m_queue{m_queueBox, m_clock};
    // The stamps go into m_settings, the box that also holds the documents, which is why stamp()
    // and stampAt() can reach them there.
    SyncMeta m_meta{m_settings, m_stowbox.lazyBox("bill_stamps"), m_stowbox.lazyBox("stock_stamps"), m_queue,
                    m_clock};
    RestaurantModeSettings m_restaurantMode{m_settings};
    BusinessProfileSettings m_profile{m_settings, m_restaurantMode, m_clock};
    CategoryHelper m_categories{m_settings, m_products, m_meta, m_profile};
};

// --- the merge ---

TEST_F(CategoryHelperTest, AShopWithNothingListsItsStarterNames) {
    EXPECT_EQ(m_categories.allCategories(), QStringList({"Grocery", "Snacks", "Drinks"}));
    EXPECT_EQ(m_categories.starterCategory(), "Grocery");

    // The type changes under a helper that is already in use, and the next call must give the new
    // starters. A cached list would fail here.
    m_settings.put("business_type_v1", "clothing");
    EXPECT_EQ(m_categories.allCategories(), QStringList({"Men", "Women", "Kids", "Accessories"}));
    EXPECT_EQ(m_categories.starterCategory(), "Men");
}

TEST_F(CategoryHelperTest, StartersComeFirstThenEveryOtherNameOnceSortedIgnoringCase) {
    // c1 is trimmed to "Tea". Both spellings of the deleted mark hide a name, and an inactive
    // document is hidden too. c8 stays listed because the text "false" does not count as the
    // boolean false. c7 repeats a starter and must not appear twice.
    storeDocs(R"([
        {"id":"c1","name":" Tea "},
        {"id":"c2","name":"Deleted","is_deleted":true},
        {"id":"c3","name":"Off","isActive":false},
        {"id":"c4","name":"Gone","isDeleted":true},
        {"id":"c5","name":"snacks"},
        "not a map",
        {"id":"c6","name":"  "},
        {"id":"c7","name":"Drinks"},
        {"id":"c8","name":"Chai","is_active":"false"}
    ])");
    // "Tea" now comes from a document, this list and product p5, yet is listed once. " Bakery " is
    // trimmed and the empty entry is dropped.
    m_settings.put("custom_product_categories", stowbox::TextList{" Bakery ", "", "Tea"});
    addProduct("p1", "Zebra");
    addProduct("p2", " apple ");
    addProduct("p3", "");
    addProduct("p4", "Apple");
    addProduct("p5", "Tea");

    // Exact texts: "snacks" and "Snacks", "apple" and "Apple" are different names.
    EXPECT_EQ(m_categories.allCategories(), QStringList({"Grocery", "Snacks", "Drinks", "apple", "Apple",
                                                         "Bakery", "Chai", "snacks", "Tea", "Zebra"}));
}

TEST_F(CategoryHelperTest, OddStoredValuesReadAsNoNames) {
    m_settings.put("shop_categories_v1", R"([{"name":"Tea"}])");  // JSON text, not a list
    // A list of mixed values is still read: the number 42 becomes the name "42", " Nuts " is
    // trimmed and the empty text is left out.
    m_settings.put("custom_product_categories", stowbox::ValueList{Value(" Nuts "), Value(42), Value("")});

    EXPECT_EQ(m_categories.allCategories(), QStringList({"Grocery", "Snacks", "Drinks", "42", "Nuts"}));
}

// --- documents made here ---

TEST_F(CategoryHelperTest, ANewNameIsKeptAsCustomAndAsAStampedDocument) {
    // The blanks around the name must be gone from both the custom list and the document.
    m_categories.addCustom("  Dry Fruits ");

    EXPECT_EQ(m_settings.get("custom_product_categories"), Value(stowbox::TextList{"Dry Fruits"}));
    // The whole document is compared, so a field added to or dropped from a locally made document
    // shows up here. The time 4096 is 0x1000, hence the id.
    EXPECT_EQ(docs(), docsOf(R"([{"id":"cat_1000","name":"Dry Fruits","sort_order":0,"is_active":true,)"
                             R"("is_deleted":false,"updated_at_ms":4096}])"));
    EXPECT_EQ(stamp("cat_1000"), Value(4096));
    EXPECT_TRUE(m_queueBox.isEmpty());  // category stamps are never queued
}

TEST_F(CategoryHelperTest, ANameAlreadyListedInAnotherCaseIsNotAddedAgain) {
    // Take copies of both stores after the first add; each later call must leave them exactly so.
    m_categories.addCustom("Tea");
    const std::optional<Value> custom = m_settings.get("custom_product_categories");
    const std::optional<Value> stored = docs();

    // "snacks" collides with a starter name, "TEA" and " tea " with the name just added, and the
    // last one is blank once trimmed.
    for (const char* name : {"snacks", "TEA", " tea ", "   "}) {
        SCOPED_TRACE(name);
        // Moving the clock makes a needless rewrite visible. At an unchanged time a rewritten
        // document would carry the same updated_at_ms, 4096, and compare equal.
        m_clock.advance(1);
        m_categories.addCustom(name);
        EXPECT_EQ(m_settings.get("custom_product_categories"), custom);
        EXPECT_EQ(docs(), stored);
    }
}

TEST_F(CategoryHelperTest, AnUpsertByNameInAnotherCaseReplacesThatDocumentAndKeepsItsId) {
    // c0 stands in front to show that the matching document is replaced at its own place, not the
    // first one.
    storeDocs(R"([{"id":"c0","name":"Milk"},{"id":"c1","name":"Tea","sort_order":3,"extra":"x"}])");

    m_categories.upsertSynced("  TEA ", {.isActive = false, .sortOrder = 5});

    // The document is built anew and not merged: "extra" is gone and sort_order went from 3 to 5.
    // Only the id survives.
    EXPECT_EQ(docs(), docsOf(R"([{"id":"c0","name":"Milk"},{"id":"c1","name":"TEA","sort_order":5,)"
                             R"("is_active":false,"is_deleted":false,"updated_at_ms":4096}])"));
    EXPECT_EQ(stamp("c1"), Value(4096));

    // With an id given, the name need not match. Fields left out of the upsert take their defaults
    // and do not keep the stored values, so sort_order falls from 5 to 0 and is_active turns true
    // again. A caller that only renames must pass the old values along.
    m_categories.upsertSynced("Chai", {.id = "c1"});  // a rename from the item-groups page
    EXPECT_EQ(docs(), docsOf(R"([{"id":"c0","name":"Milk"},{"id":"c1","name":"Chai","sort_order":0,)"
                             R"("is_active":true,"is_deleted":false,"updated_at_ms":4096}])"));
}

TEST_F(CategoryHelperTest, NamesAddedWithinOneMillisecondGetIdsOfTheirOwn) {
    // The id is made from the time: without a check the second name would replace the first.
    m_categories.addCustom("Tea");
    // The clock still reads 4096, so "cat_1000" is taken and the id counts on to "cat_1001", then
    // "cat_1002". Only the id moves on: updated_at_ms stays 4096 for all three.
    m_categories.addCustom("Coffee");
    m_categories.upsertSynced("Juice");

    EXPECT_EQ(docs(), docsOf(R"([
        {"id":"cat_1000","name":"Tea","sort_order":0,"is_active":true,"is_deleted":false,"updated_at_ms":4096},
        {"id":"cat_1001","name":"Coffee","sort_order":0,"is_active":true,"is_deleted":false,"updated_at_ms":4096},
        {"id":"cat_1002","name":"Juice","sort_order":0,"is_active":true,"is_deleted":false,"updated_at_ms":4096}
    ])"));
    EXPECT_EQ(stamp("cat_1002"), Value(4096));
}

// --- push ---

TEST_F(CategoryHelperTest, ThePushSendsUndeletedDocumentsStampedAfterTheCut) {
    // Each item tests one rule of the push: a has the older field names, b a fractional order and
    // an unknown field, c no stamp, d a deleted mark, the fifth a blank id, and f no name.
    storeDocs(R"([
        {"id":"a","name":"A","sort":4,"isActive":false},
        {"id":"b","name":"B","sort_order":2.9,"color":"red"},
        {"id":"c","name":"C"},
        {"id":"d","name":"D","is_deleted":true},
        {"id":"","name":"E"},
        {"id":"f"}
    ])");
    stampAt("a", 100);
    // A stamp stored as text still counts as the number 200.
    m_settings.put("sync_updated_category_b", "200");
    // The deleted document and the one with a blank id get late stamps on purpose, so that the
    // missing stamp cannot be what keeps them out.
    stampAt("d", 300);
    stampAt("", 300);
    stampAt("f", 150);

    // The cut is strict: a, stamped exactly 100, stays out. The order 2.9 is cut to 2, "color" is
    // not sent, and f goes out with an empty name. updated_at_ms comes from the stamp, as the
    // stored documents carry no time.
    EXPECT_EQ(
        m_categories.payloadSince(100).dump(),
        R"([{"id":"b","name":"B","sort_order":2,"is_active":true,"is_deleted":false,"updated_at_ms":200},)"
        R"({"id":"f","name":"","sort_order":0,"is_active":true,"is_deleted":false,"updated_at_ms":150}])");
    // An inactive document still travels; one without a stamp does not, not even from 0.
    EXPECT_EQ(
        m_categories.payloadSince(0).front().dump(),
        R"({"id":"a","name":"A","sort_order":4,"is_active":false,"is_deleted":false,"updated_at_ms":100})");
    // These are a, b and f, with the stamps 100, 200 and 150.
    EXPECT_EQ(m_categories.payloadSince(0).size(), 3u);
}

// --- pull ---

TEST_F(CategoryHelperTest, APullSkipsOlderCopiesAndKeepsThePlaceOfReplacedOnes) {
    // The last document has no id, so the merge cannot place it: the list written after the pull
    // no longer contains it. z has no local stamp to compare with.
    storeDocs(R"([{"id":"x","name":"X"},{"id":"y","name":"Y"},{"id":"z","name":"Z"},{"name":"no id"}])");
    stampAt("x", 500);
    stampAt("y", 500);

    // x at 400 is older than its stamp 500 and is skipped. y at 500 is equal and applies, its time
    // read from the camelCase field. z has no time and applies as well, n is new and goes to the
    // end, and the remaining items have no usable id.
    pull(R"([
        {"id":"x","name":"X old","updated_at_ms":400},
        {"id":"y","name":"Y new","updatedAtMs":500,"color":"red"},
        {"id":"z","name":"Z server"},
        {"id":"n","name":"New","updated_at_ms":600},
        {"id":"","name":"blank","updated_at_ms":900},
        5, "text", {"name":"no id"}
    ])");

    EXPECT_EQ(docs(),
              docsOf(R"([{"id":"x","name":"X"},{"id":"y","name":"Y new","updatedAtMs":500,"color":"red"},)"
                     R"({"id":"z","name":"Z server"},{"id":"n","name":"New","updated_at_ms":600}])"));
    EXPECT_EQ(stamp("x"), Value(500));
    // A copy taken is stamped as the server's: no push but a full one sends it back.
    EXPECT_EQ(m_meta.changeStamp("category", "y"), (ChangeStamp{.atMs = 500, .origin = ChangeOrigin::server}));
    EXPECT_EQ(stamp("z"), std::nullopt);  // a copy without a time writes no stamp
    EXPECT_EQ(m_meta.changeStamp("category", "n"), (ChangeStamp{.atMs = 600, .origin = ChangeOrigin::server}));
    // Of the stamps after 100, y at 500 and n at 600 have the server as origin and are held back.
    // Only x, stamped as a local change, is sent, so a pull does not echo straight back as a push.
    ASSERT_EQ(m_categories.payloadSince(100).size(), 1u);
    EXPECT_EQ(m_categories.payloadSince(100)[0]["id"], "x");  // the one stamped here
    EXPECT_TRUE(m_queueBox.isEmpty());
}

TEST_F(CategoryHelperTest, APulledDeletionRemovesTheDocumentButNotNamesFromOtherSources) {
    storeDocs(R"([{"id":"t","name":"Tea"},{"id":"c","name":"Coffee"},{"id":"m","name":"Milk"}])");
    // This product keeps "Tea" alive as a name after its document is deleted.
    addProduct("p1", "Tea");

    // t is removed by a dated deletion, c by one in camelCase without a time, and the deletion of
    // an unknown id must do no harm.
    pull(R"([{"id":"t","is_deleted":true,"updated_at_ms":700},{"id":"c","isDeleted":true},
             {"id":"ghost","is_deleted":true,"updated_at_ms":700}])");

    EXPECT_EQ(docs(), docsOf(R"([{"id":"m","name":"Milk"}])"));
    // The stamp outlives the document, so a copy older than 700 arriving later would still be
    // skipped.
    EXPECT_EQ(m_meta.changeStamp("category", "t"), (ChangeStamp{.atMs = 700, .origin = ChangeOrigin::server}));
    // "Coffee" had no other source and is gone; "Tea" now comes from the product alone.
    EXPECT_EQ(m_categories.allCategories(), QStringList({"Grocery", "Snacks", "Drinks", "Milk", "Tea"}));

    // The time 700 equals the stamp the deletion left behind, and an equal time applies, so the
    // document returns.
    pull(R"([{"id":"t","name":"Tea again","updated_at_ms":700}])");  // comes back at the end
    EXPECT_EQ(docs(),
              docsOf(R"([{"id":"m","name":"Milk"},{"id":"t","name":"Tea again","updated_at_ms":700}])"));
}

TEST_F(CategoryHelperTest, AnEmptyPullWritesNothing) {
    // Plain text in place of the list serves as a marker: writing back even an empty list would
    // replace it.
    m_settings.put("shop_categories_v1", "left as it was");
    // An object and null bring no documents either and must behave like the empty list, without
    // throwing.
    for (const char* json : {"[]", "{}", "null"}) {
        SCOPED_TRACE(json);
        pull(json);
        EXPECT_EQ(docs(), Value("left as it was"));
    }
}

TEST_F(CategoryHelperTest, APulledIdTooLongForItsStampIsSkippedAndTheRestApplies) {
    // Its stamp key would not fit in the box, and the failed write would stop every later pull.
    const std::string longId(240, 'x');
    // The prefix "sync_updated_category_" has 22 characters, so the stamp key would be 262 long.
    // The good document comes second, to show that the merge goes on after the bad one.
    pull(("[{\"id\":\"" + longId +
          R"(","name":"Long","updated_at_ms":5}, {"id":"ok","name":"Ok","updated_at_ms":5}])")
             .c_str());

    EXPECT_EQ(docs(), docsOf(R"([{"id":"ok","name":"Ok","updated_at_ms":5}])"));
}

TEST_F(CategoryHelperTest, LocalEditsAndPullsInEitherOrderKeepTheNewerDocuments) {
    // 2000 is 0x7d0 and 3000, set further down, is 0xbb8; these give the ids "cat_7d0" and
    // "cat_bb8".
    m_clock.setNowMs(2000);
    m_categories.upsertSynced("Tea");  // id cat_7d0, stamped 2000
    // The copy of 1500 loses to the local stamp 2000. s1 has no local stamp, so it is taken
    // although 1800 is before the last local edit: times are compared per document, not across the
    // list.
    pull(
        R"([{"id":"cat_7d0","name":"Old tea","updated_at_ms":1500},{"id":"s1","name":"Server","updated_at_ms":1800}])");

    EXPECT_EQ(docs(), docsOf(R"([
        {"id":"cat_7d0","name":"Tea","sort_order":0,"is_active":true,"is_deleted":false,"updated_at_ms":2000},
        {"id":"s1","name":"Server","updated_at_ms":1800}
    ])"));

    pull(R"([{"id":"s2","name":"Coffee","updated_at_ms":2500}])");
    m_clock.setNowMs(3000);
    m_categories.upsertSynced("Juice");
    // The name matches ignoring case, so the edit keeps the id "s2" and its place before "Juice".
    // Its stamp becomes 3000, which makes the repeated copy of 2500 too old to apply.
    m_categories.upsertSynced("coffee");                            // the pulled document, edited here
    pull(R"([{"id":"s2","name":"Coffee","updated_at_ms":2500}])");  // the same server copy again

    EXPECT_EQ(docs(), docsOf(R"([
        {"id":"cat_7d0","name":"Tea","sort_order":0,"is_active":true,"is_deleted":false,"updated_at_ms":2000},
        {"id":"s1","name":"Server","updated_at_ms":1800},
        {"id":"s2","name":"coffee","sort_order":0,"is_active":true,"is_deleted":false,"updated_at_ms":3000},
        {"id":"cat_bb8","name":"Juice","sort_order":0,"is_active":true,"is_deleted":false,"updated_at_ms":3000}
    ])"));
    EXPECT_EQ(stamp("s2"), Value(3000));
    // Only s2 and "cat_bb8", both stamped 3000, are sent. "cat_7d0" sits exactly at the cut of
    // 2000 and s1 came from the server. The local edit has turned s2 from a server copy into a
    // change to push.
    EXPECT_EQ(m_categories.payloadSince(2000).size(), 2u);
}

// --- the item-groups list ---

TEST_F(CategoryHelperTest, TheItemGroupsListHasEveryDocumentOnceAndEveryOtherNameAfterThem) {
    // d1 and d2 read the same ignoring case, and the first in stored order wins even though d2 has
    // the lower sort_order. d4 is deleted and d5 blank, so neither is shown. The item without an
    // id is kept, with an empty id.
    storeDocs(R"([
        {"id":"d1","name":"Tea","sort_order":2},
        {"id":"d2","name":"tea","sort_order":0},
        {"id":"d3","name":" Off ","sort":1,"is_active":false},
        {"id":"d4","name":"Gone","is_deleted":true,"sort_order":0},
        {"id":"d5","name":" ","sort_order":0},
        {"id":"d6","name":"Late","sort_order":2000},
        {"name":"NoId","sort_order":2}
    ])");
    addProduct("p1", "Zebra");
    // "Snacks" is a starter name too and must appear once.
    addProduct("p2", "Snacks");

    // Names without a document get the order 1000 and an empty id. That is an ordinary sort value,
    // so "Late" at 2000 comes after them. Equal orders are sorted by name, which puts "NoId"
    // before "Tea" at 2.
    EXPECT_EQ(CategoryGroupDocs::managedDocs(m_categories), (std::vector<CategoryDoc>{
                                                                {"d3", "Off", 1, false},
                                                                {"", "NoId", 2, true},
                                                                {"d1", "Tea", 2, true},
                                                                {"", "Drinks", 1000, true},
                                                                {"", "Grocery", 1000, true},
                                                                {"", "Snacks", 1000, true},
                                                                {"", "Zebra", 1000, true},
                                                                {"d6", "Late", 2000, true},
                                                            }));
}

}  // namespace
}  // namespace morvane
