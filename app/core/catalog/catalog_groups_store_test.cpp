// Catalogue groups over a real engine: what a save stores and stamps, how linked products follow
// saves, switches and removals, and how a pull merges by stamp.
#include "core/catalog/catalog_groups_store.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/data/stored_json.h"
#include "features/product/data/product_model_adapter.h"
#include "stowbox/testing/value_printers.h"
#include "tests/support/synced_stowbox.h"

namespace morvane {
namespace {

using nlohmann::ordered_json;
using stowbox::Value;

// These tests drive a CatalogGroupsStore over a real settings box and a real products box, with a
// clock that moves only when a test advances it. Two fixtures feed them: a deliberately untidy
// variation group, which shows what a save cleans, and a tidy addon group that sorts before it.
// The tests save, switch off, remove or pull groups, then check three places: the stored document
// list, the per-group stamps, and the modifier text inside products. Product text is mostly read
// back through the parser, which orders by sort, so the written order needs the raw JSON.
CatalogGroup sizes() {
    return CatalogGroup{.id = "grp_1",
                        .name = " Size ",
                        .sort = 2,
                        .min = -1,
                        .allowQty = true,
                        .defaults = {"ch_m", "ch_gone", "ch_xl"},
                        .choices = {{.id = "ch_s", .name = " S ", .price = -5, .sort = 1},
                                    {.id = "ch_m", .name = "M", .price = 20, .comment = " slim ", .sort = 0},
                                    {.id = "ch_gone", .name = "  "},
                                    {.id = "ch_xl", .name = "XL", .price = 30, .sort = 3, .active = false}}};
}

CatalogGroup extras() {
    return CatalogGroup{.id = "grp_2",
                        .name = "Extras",
                        .kind = ModifierKind::addon,
                        .sort = 1,
                        .multi = true,
                        .allowQty = true,
                        .choices = {{.id = "ch_cheese", .name = "Cheese", .price = 15}}};
}

// A product's own group, typed on the product, with no id.
QString ownGroupText() {
    // Sort 5 puts this group after the catalogue fixtures, which have sorts 1 and 2, so parsed
    // labels come out as Extras, Size, Spice although the own group is written first.
    ProductModifierGroup own{.label = "Spice", .options = {{.name = "Hot"}, {.name = "Mild"}}, .sort = 5};
    return encodeModifiersJson({own});
}

// A copy without choices does not show up in these labels, so an absent label does not prove that
// the link is gone; linkedIds answers that.
QStringList labelsOf(const QString& text) {
    QStringList labels;
    for (const ProductModifierGroup& group : parseModifiersJson(text)) labels << group.label;
    return labels;
}

// Lists what can be sold, in choice order: for the Size fixture that is M (sort 0), then S (sort
// 1), without the inactive XL.
QStringList choiceNames(const QString& text, const QString& label) {
    QStringList names;
    for (const ProductModifierGroup& group : parseModifiersJson(text))
        if (group.label == label)
            for (const ProductModifierChoice& choice : group.sellable()) names << choice.name;
    return names;
}

class CatalogGroupsStoreTest : public ::testing::Test {
protected:
    CatalogGroupsStoreTest() {
        // Runs after all the members below are built, so the products box is already open here;
        // the adapter is in place before a test body stores its first product.
        m_stowbox.engine().registerAdapter<ProductModel>(std::make_shared<ProductModelAdapter>());
    }

    // Writes straight to the box, which queues nothing by itself, so a queue entry for a product
    // shows that the store rewrote it.
    void putProduct(const char* id, const QString& modifiers) {
        Product product{.id = id, .name = id, .price = 10, .stock = 1};
        product.modifiersJson = modifiers;
        m_products.put(id, std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
    }
    // The product must have been put before, as the result of the lookup is dereferenced directly.
    QString modifiersOf(const char* id) const { return m_products.get(id)->modifiersJson; }
    // A product that links the groups as the product form would save it.
    void putLinking(const char* id, const QStringList& groupIds) {
        putProduct(id, m_store.compose(ownGroupText(), groupIds));
    }
    // Reads 0 for a group that was never stamped.
    std::int64_t groupStamp(const char* id) const { return m_meta.updatedAt("catalog", id); }
    // Gives a null JSON value, not an empty array, while nothing has been stored.
    ordered_json storedDocs() const {
        const std::optional<Value> stored = m_settings.get("catalog_groups_v1");
        return stored ? jsonFromStoredValue(*stored) : ordered_json();
    }

    // Declaration order matters from here on: the references below bind to parts of this object,
    // and the store, declared last, is built from all of them.
    test::SyncedStowbox m_synced;
    test::FakeClock& m_clock = m_synced.clock;
    test::TempStowbox& m_stowbox = m_synced.stowbox;
    stowbox::Box<ProductModel> m_products = m_stowbox.box<ProductModel>("products");
    stowbox::Box<Value>& m_settings = m_synced.settings;
    stowbox::Box<Value>& m_queueBox = m_synced.queueBox;
    SyncMeta& m_meta = m_synced.meta;
    CatalogGroupsStore m_store{m_settings, m_products, m_meta, m_clock};
};

// The second save of grp_1 comes 5 seconds after the first, so the document and its stamp must
// both carry the later time, 1700000005000.
TEST_F(CatalogGroupsStoreTest, ASaveStoresTheCleanedDocumentInPlaceAndStampsItUnqueued) {
    m_store.save(sizes());
    m_store.save(extras());
    m_clock.advance(5'000);
    CatalogGroup renamed = sizes();
    renamed.name = "Sizes";
    m_store.save(renamed);

    const ordered_json docs = storedDocs();
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[1]["id"], "grp_2");  // replaced in place, not moved to the end
    // Comparing the dumped text also fixes the key order. The cleaning shows in it: min -1 and
    // price -5 become 0, the unnamed ch_gone disappears, and of three defaults only ch_m stays,
    // because ch_gone is dropped and ch_xl is inactive. allow_qty turns false for a variation
    // group. Choices keep their given order, so ch_s with sort 1 still precedes ch_m with sort 0.
    EXPECT_EQ(docs[0].dump(),
              R"({"id":"grp_1","name":"Sizes","kind":"variation","sort":2,"min":0,"max":0,"required":false,)"
              R"("multi":false,"allow_qty":false,"active":true,"defaults":["ch_m"],"choices":[)"
              R"({"id":"ch_s","name":"S","price":0.0,"comment":"","sort":1,"active":true},)"
              R"({"id":"ch_m","name":"M","price":20.0,"comment":"slim","sort":0,"active":true},)"
              R"({"id":"ch_xl","name":"XL","price":30.0,"comment":"","sort":3,"active":false}],)"
              R"("updated_at_ms":1700000005000,"is_deleted":false})");
    EXPECT_TRUE(docs[1]["allow_qty"].get<bool>());  // an addon group keeps it
    EXPECT_EQ(groupStamp("grp_1"), m_clock.nowMs());
    EXPECT_EQ(m_queueBox.length(), 0u);

    std::vector<QString> order;
    for (const CatalogGroup& group : m_store.groups()) order.push_back(group.id);
    EXPECT_EQ(order, (std::vector<QString>{"grp_2", "grp_1"}));  // by sort
    EXPECT_EQ(m_store.ofKind(ModifierKind::addon).size(), 1u);
}

// Both names are blank only after trimming. A refused save must leave neither a list in the box
// nor a stamp, or the sync would have something to push.
TEST_F(CatalogGroupsStoreTest, AGroupWithoutANameOrANamedChoiceIsNotStored) {
    CatalogGroup unnamed = sizes();
    unnamed.name = "  ";
    CatalogGroup empty = sizes();
    empty.choices = {{.id = "ch_1", .name = " "}};
    m_store.save(unnamed);
    m_store.save(empty);
    EXPECT_FALSE(m_settings.containsKey("catalog_groups_v1"));
    EXPECT_EQ(groupStamp("grp_1"), 0);
}

TEST_F(CatalogGroupsStoreTest, LinkedCopiesFollowSavesAndKeepTheirLinkWhileTheGroupIsOff) {
    m_store.save(sizes());
    m_store.save(extras());
    putLinking("p1", {"grp_1", "grp_2"});
    putProduct("p2", ownGroupText());
    EXPECT_EQ(labelsOf(modifiersOf("p1")), (QStringList{"Extras", "Size", "Spice"}));
    EXPECT_EQ(choiceNames(modifiersOf("p1"), "Size"), (QStringList{"M", "S"}));
    // Index 1 is Size, since the parsed groups come by sort; its copy carries the cleaned
    // defaults, not the three ids of the fixture.
    EXPECT_EQ(parseModifiersJson(modifiersOf("p1")).at(1).defaults, QStringList{"M"});

    CatalogGroup changed = sizes();
    changed.choices[0].name = "Small";
    m_store.save(changed);
    EXPECT_EQ(choiceNames(modifiersOf("p1"), "Size"), (QStringList{"M", "Small"}));
    EXPECT_TRUE(m_queueBox.containsKey("product|p1"));
    EXPECT_FALSE(m_queueBox.containsKey("product|p2"));  // links nothing: left alone

    // Switched off, the group offers nothing, yet the product still links it.
    changed.active = false;
    m_store.save(changed);
    EXPECT_EQ(labelsOf(modifiersOf("p1")), (QStringList{"Extras", "Spice"}));
    // The order is that of the text, where compose wrote the linked copies by sort: grp_2 (1)
    // before grp_1 (2).
    EXPECT_EQ(m_store.linkedIds(modifiersOf("p1")), (QStringList{"grp_2", "grp_1"}));
    EXPECT_TRUE(m_store.assignable(ModifierKind::variation).empty());
    // The product form saves it meanwhile: own groups and links, composed again.
    const QString resaved =
        m_store.compose(m_store.legacyJson(modifiersOf("p1")), m_store.linkedIds(modifiersOf("p1")));
    // The text now comes from a round trip through legacyJson and linkedIds. If either lost the
    // copy without choices, switching the group on again below would find no link to fill.
    putProduct("p1", resaved);

    changed.active = true;
    m_store.save(changed);
    EXPECT_EQ(labelsOf(modifiersOf("p1")), (QStringList{"Extras", "Size", "Spice"}));
    EXPECT_EQ(choiceNames(modifiersOf("p1"), "Size"), (QStringList{"M", "Small"}));

    m_store.remove("grp_1");
    // The same labels were seen while the group was merely off, so the two checks that follow are
    // what tell a removal from a switch-off; the last one searches the raw text for any trace of
    // the id.
    EXPECT_EQ(labelsOf(modifiersOf("p1")), (QStringList{"Extras", "Spice"}));
    EXPECT_EQ(m_store.linkedIds(modifiersOf("p1")), QStringList{"grp_2"});
    EXPECT_FALSE(modifiersOf("p1").contains("grp_1"));
}

TEST_F(CatalogGroupsStoreTest, ComposeDropsCopiesOfLiveGroupsThatAreNotLinkedAndOwnGroupsStayFirst) {
    m_store.save(sizes());
    m_store.save(extras());
    // The repeated grp_1 must give a single copy and the unknown grp_none none at all; the
    // linkedIds check at the end confirms both.
    const QString linkedBoth = m_store.compose(ownGroupText(), {"grp_1", "grp_2", "grp_1", "grp_none"});
    EXPECT_EQ(labelsOf(linkedBoth), (QStringList{"Extras", "Size", "Spice"}));
    // Parsed by sort; as written, own groups come before the linked copies.
    const ordered_json written = ordered_json::parse(linkedBoth.toStdString());
    EXPECT_EQ(written[0]["label"], "Spice");
    EXPECT_EQ(written[1]["label"], "Extras");

    // The text passed as the product's own still holds a copy of grp_1. It goes because grp_1 is
    // live in the catalogue but not among the links.
    EXPECT_EQ(labelsOf(m_store.compose(linkedBoth, {"grp_2"})), (QStringList{"Extras", "Spice"}));
    EXPECT_EQ(labelsOf(m_store.compose(linkedBoth, {}, {"grp_2"})), QStringList{"Spice"});
    EXPECT_EQ(labelsOf(m_store.legacyJson(linkedBoth)), QStringList{"Spice"});
    EXPECT_EQ(m_store.linkedIds(linkedBoth), (QStringList{"grp_2", "grp_1"}));
}

TEST_F(CatalogGroupsStoreTest, APullMergesByStampAndANewerLocalEditBeatsADocumentWithoutOne) {
    m_store.save(sizes());  // stamped 1700000000000
    m_store.save(extras());
    putLinking("p1", {"grp_1", "grp_2"});
    // Pulled documents are built from the addon fixture, so whichever id they carry, they arrive
    // as addon groups with sort 1.
    const auto pulled = [](const char* id, const char* name, std::optional<std::int64_t> stamp) {
        ordered_json doc = extras().toJson();
        doc["id"] = id;
        doc["name"] = name;
        // Leaves the camelCase key as the only stamp, and no stamp at all when none is given.
        doc.erase("updated_at_ms");
        if (stamp) doc["updatedAtMs"] = *stamp;  // the camelCase spelling is read too
        return doc;
    };
    struct Case {
        const char* name;
        ordered_json doc;
        QString storedName;  // of that id afterwards
    };
    // The cases share one store and run in order: the first two must leave "Size" in place before
    // the third replaces it. The clock never moves, so grp_1 keeps its local stamp of
    // 1700000000000; 1699999999999 loses by one millisecond and the same number wins. grp_9 has no
    // local stamp, so its missing one compares as 0 against 0 and is applied.
    const Case cases[] = {
        {"older: the local copy is newer", pulled("grp_1", "Old", 1'699'999'999'999), "Size"},
        {"no stamp, local stamped: a local edit is never overwritten",
         pulled("grp_1", "Unstamped", std::nullopt), "Size"},
        {"equal stamp: the pulled copy wins", pulled("grp_1", "Equal", 1'700'000'000'000), "Equal"},
        {"no stamp, nothing local: applied", pulled("grp_9", "Fresh", std::nullopt), "Fresh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_store.applySyncPull(ordered_json::array({c.doc}));
        const QString id = QString::fromStdString(c.doc["id"].get<std::string>());
        // Stops the test before the next line would dereference an empty optional.
        ASSERT_TRUE(m_store.byId(id).has_value());
        EXPECT_EQ(m_store.byId(id)->name, c.storedName);
    }
    EXPECT_EQ(groupStamp("grp_9"), 0);  // an unstamped document leaves the stamp alone
    EXPECT_EQ(labelsOf(modifiersOf("p1")), (QStringList{"Extras", "Equal", "Spice"}));  // rewritten on pull

    // A tombstone deletes the document outright; junk and over-long ids are skipped.
    ordered_json tombstone = pulled("grp_1", "Equal", 1'700'000'000'001);
    tombstone["isDeleted"] = true;
    // The tombstone comes first and three unusable entries follow, so the batch also shows that
    // bad entries do not undo or block a good one.
    m_store.applySyncPull(ordered_json::array({tombstone, 7, ordered_json::object({{"name", "no id"}}),
                                               pulled(std::string(250, 'x').c_str(), "Long", 1)}));
    EXPECT_FALSE(m_store.byId("grp_1").has_value());
    // grp_2 and grp_9 remain. Unlike a local removal, a pulled tombstone leaves no document
    // behind.
    EXPECT_EQ(storedDocs().size(), 2u);
    EXPECT_EQ(labelsOf(modifiersOf("p1")), (QStringList{"Extras", "Spice"}));
}

TEST_F(CatalogGroupsStoreTest, ARemovalLeavesATombstoneThatEveryFullPushCarries) {
    m_store.save(sizes());
    m_clock.advance(1'000);
    m_store.save(extras());
    m_clock.advance(1'000);
    m_store.remove("grp_1");

    const ordered_json full = m_store.payloadSince(0);
    // Still two documents: the removed group keeps its place in the list, ahead of grp_2, and is
    // stamped with the time of removal, 1700000002000.
    ASSERT_EQ(full.size(), 2u);
    EXPECT_EQ(full[0]["id"], "grp_1");
    EXPECT_TRUE(full[0]["is_deleted"].get<bool>());
    EXPECT_EQ(full[0]["updated_at_ms"], m_clock.nowMs());
    EXPECT_TRUE(m_store.groups().size() == 1 && m_store.groups()[0].id == "grp_2");
    // Only what changed after the cut, with its stamp as the time.
    m_settings.put("sync_updated_catalog_grp_2", Value("1700000009000"));
    // The cut equals grp_1's own stamp, and only later stamps pass, so the tombstone is left out.
    // grp_2 was saved at 1700000001000 but goes out with the 1700000009000 put into its stamp key:
    // the stamp decides, not the time in the document.
    const ordered_json since = m_store.payloadSince(m_clock.nowMs());
    ASSERT_EQ(since.size(), 1u);
    EXPECT_EQ(since[0]["id"], "grp_2");
    EXPECT_EQ(since[0]["updated_at_ms"], 1'700'000'009'000);
}

TEST_F(CatalogGroupsStoreTest, OddStoredDocumentsReadWithDefaultsAndCostNoOtherGroup) {
    ordered_json odd = sizes().toJson();
    odd["sort"] = "first";
    odd["choices"] = "S,M";
    odd["defaults"] = 3;
    ordered_json camel = {
        {"id", "grp_c"},
        {"label", " Crust "},
        {"kind", "addon"},
        {"allowQty", true},
        {"choices", {{{"id", "c1"}, {"name", "Thin"}, {"price", "9"}}, {{"id", ""}, {"name", "X"}}}}};
    // Put straight into the box, because save would clean these values before they were stored.
    m_settings.put("catalog_groups_v1", storedValueFromJson(ordered_json::array({odd, "junk", camel})));

    const std::vector<CatalogGroup> groups = m_store.groups();
    // The text entry between the two documents is skipped. Both groups read with sort 0, one from
    // the unreadable "first" and one from a missing key, so they keep their stored order.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].id, "grp_1");
    EXPECT_EQ(groups[0].sort, 0);
    EXPECT_TRUE(groups[0].choices.empty());
    EXPECT_EQ(groups[1].name, "Crust");
    EXPECT_TRUE(groups[1].allowQty);
    ASSERT_EQ(groups[1].choices.size(), 1u);
    // The price was stored as the text "9", which is not taken as a number; the second choice is
    // dropped for its empty id.
    EXPECT_EQ(groups[1].choices[0].price, 0);
}

// With the time standing still, the two ids can differ only if the generator adds something beyond
// the clock reading.
TEST(CatalogGroupIds, AreNeverHandedOutTwiceWhileTheClockStandsStill) {
    const test::FakeClock clock;
    const QString first = newCatalogId("ch", clock);
    const QString second = newCatalogId("ch", clock);
    EXPECT_TRUE(first.startsWith("ch_"));
    EXPECT_NE(first, second);
}

}  // namespace
}  // namespace morvane
