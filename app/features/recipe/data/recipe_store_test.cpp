/*
 * Drives the recipe store through its public calls over real boxes on a temporary disk, with a
 * clock that moves only when a test moves it. The fixture builds small recipe, batch and
 * consumption documents, and its open() puts a new store over the same boxes. Most checks write
 * through one store and then read through it or a reopened one: the first shows that what the
 * store keeps in memory follows its writes, the second that the boxes and the kept index hold the
 * same. Some tests go behind the store's back, into the boxes or the index, to set up a state that
 * its own calls would not leave.
 */
#include "features/recipe/data/recipe_store.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <memory>

#include "features/product/data/product_model_adapter.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using Json = RecipeStore::Json;
// Milliseconds in a day: 24 * 60 * 60 * 1000. The batch builder multiplies its small day numbers
// by it, so day 2 is a time two days after the epoch.
constexpr std::int64_t kDay = 86'400'000;

// The members below are built in the order they are declared, and that order matters: the disk
// comes first, then the product adapter is registered, then the typed product box is opened.
class RecipeStoreTest : public ::testing::Test {
protected:
    // Stores opened in one test share the disk, so a second one starts from what the first wrote.
    // The user is read through the lambda at each ask, not copied at the open. No index mode is
    // passed, so an index that disagrees with the documents is made again inside the constructor.
    std::unique_ptr<RecipeStore> open() {
        return std::make_unique<RecipeStore>(disk.lazyBox("recipe_docs"), disk.lazyBox(RecipeDocIndex::kBoxName),
                                             disk.box("settings"), products, clock,
                                             [this] { return user; });
    }
    // The single version takes the recipe's own status, so a recipe made as active has an active
    // version to archive and one made as draft has a draft to activate.
    static RecipeDoc recipe(const char* id, const char* menuItem, const char* variant, const char* modifier,
                            RecipeStatus status) {
        return {.id = id, .name = QStringLiteral("Recipe %1").arg(id), .menuItemId = menuItem,
                .variantKey = variant, .modifierKey = modifier, .status = status,
                .versions = {{.id = "v1", .status = status}}};
    }
    // All batches are of the product "gravy", which the consumption builder's item also names, so
    // sales draw from them. They name the recipe "prep", which makes that recipe referenced.
    RecipeBatch batch(const char* id, std::int64_t producedDay, std::int64_t expiryDay, double left,
                      const char* unit = "kg") {
        // An expiry day of 0 is passed on as 0, which the store takes as no expiry and draws last.
        return {.id = id, .batchNo = id, .recipeId = "prep", .preparationProductId = "gravy", .remainingQty = left,
                .yieldUnit = unit, .productionDateMs = producedDay * kDay,
                .expiryMs = expiryDay == 0 ? 0 : expiryDay * kDay};
    }
    // One document of bill B1 that sells or reverses one "thali" and moves one item of gravy. The
    // client transaction follows from the id, so "s1" is found under "ct-s1". Tests that look only
    // at lookups pass a quantity of 0, which draws from no batch.
    static Json consumption(const char* id, const char* type, double qty, const char* unit = "kg",
                            const char* reverses = "") {
        Json doc{{"id", id}, {"sourceType", type}, {"sourceId", "B1"}, {"menuItemId", "thali"},
                 {"menuQty", 1.0}, {"clientTransactionId", std::string("ct-") + id},
                 {"items", Json::array({{{"ingredientId", "gravy"}, {"qty", qty}, {"unit", unit}}})}};
        // Only a reversal that names its sale gets the key; it is how the store finds the batches
        // to give back to.
        if (*reverses) doc["reversesId"] = reverses;
        return doc;
    }
    void settingsPut(const char* key, const char* value) { disk.box("settings").put(key, stowbox::Value(std::string(value))); }
    // Finds a document in a payload. An id that is not there gives a null value, so a comparison
    // of one of its fields fails the test instead of ending it.
    static Json byId(const SyncJson& docs, const char* id) {
        for (const Json& doc : docs)
            if (doc.value("id", "") == id) return doc;
        return {};
    }
    // A batch that is not there fails the test by itself; the -1 returned with it matches no
    // quantity the tests expect.
    double left(const RecipeStore& store, const char* batchId) {
        for (const RecipeBatch& b : store.batches())
            if (b.id == batchId) return b.remainingQty;
        ADD_FAILURE() << "no batch " << batchId;
        return -1;
    }

    test::FakeClock clock{1'741'300'000'000};
    test::TempStowbox disk;
    // The value is of no interest: the initialiser runs for its effect, the registration of the
    // adapter that the box of products on the next line needs.
    bool registered = [this] {
        disk.engine().registerAdapter<ProductModel>(std::make_shared<ProductModelAdapter>());
        return true;
    }();
    stowbox::Box<ProductModel> products = disk.box<ProductModel>("products");
    // The blanks around the display name are there on purpose: documents are expected to carry
    // "Asha K". The id 42 comes back as the outlet "42".
    std::optional<AuthUser> user = AuthUser{.id = 42, .username = "asha", .displayName = "  Asha K "};
};

TEST_F(RecipeStoreTest, ActivationPicksTheLastDraftAndDisplacesOnlyActiveRecipesOfTheSameSlot) {
    auto store = open();
    // The slot is compared without regard to case or outer blanks: " Large " here must meet
    // "large" of the recipe saved below.
    RecipeDoc dish = recipe("r-new", "m1", " Large ", "", RecipeStatus::draft);
    // A draft on each side of the active version tells the last draft from the first: "c" becomes
    // active, "b" is archived and "a" stays a draft.
    dish.versions = {{.id = "a", .status = RecipeStatus::draft},
                     {.id = "b", .status = RecipeStatus::active},
                     {.id = "c", .status = RecipeStatus::draft}};
    store->save(recipe("same-slot", "m1", "large", "", RecipeStatus::active), RecipeAuditAction::recipeCreated);
    store->save(recipe("other-modifier", "m1", "large", "extra", RecipeStatus::active), RecipeAuditAction::recipeCreated);
    // In the same slot but not active, so the activation must leave it a draft.
    store->save(recipe("same-slot-draft", "m1", "LARGE", "", RecipeStatus::draft), RecipeAuditAction::recipeCreated);
    // Sets the activation apart from the saves, so the effective time checked below can only be
    // that of the activation.
    clock.advance(1000);

    // The dish was never saved: activating it also stores it, as the reopened store shows at the
    // end.
    const RecipeDoc active = store->activate(dish);
    ASSERT_EQ(active.versions.size(), 3);
    EXPECT_EQ(active.status, RecipeStatus::active);
    EXPECT_EQ(active.versions[0].status, RecipeStatus::draft);
    EXPECT_EQ(active.versions[1].status, RecipeStatus::archived);
    EXPECT_EQ(active.versions[2].status, RecipeStatus::active);
    EXPECT_EQ(active.versions[2].effectiveAtMs, clock.nowMs());
    EXPECT_EQ(active.updatedBy, "Asha K");

    // The displaced recipes are not in what activate() returns, so they are looked up afresh, from
    // the boxes.
    auto reopened = open();
    EXPECT_EQ(reopened->recipe("same-slot")->status, RecipeStatus::archived);
    EXPECT_EQ(reopened->recipe("same-slot")->versions[0].status, RecipeStatus::archived);
    EXPECT_EQ(reopened->recipe("other-modifier")->status, RecipeStatus::active);
    EXPECT_EQ(reopened->recipe("same-slot-draft")->status, RecipeStatus::draft);
    EXPECT_EQ(reopened->recipe("r-new")->versions[2].status, RecipeStatus::active);
}

TEST_F(RecipeStoreTest, ActivatingWithoutADraftAppendsACopyOfTheActiveLines) {
    auto store = open();
    RecipeDoc dish = recipe("r1", "m1", "", "", RecipeStatus::active);
    dish.versions[0].ingredients = {{.ingredientId = "rice", .quantity = 0.2, .unit = "kg"}};
    const RecipeDoc active = store->activate(dish);
    ASSERT_EQ(active.versions.size(), 2);
    EXPECT_EQ(active.versions[0].status, RecipeStatus::archived);
    // The new version's id holds its number and the time of activation; the clock stands still
    // here, so the time can be compared exactly.
    EXPECT_EQ(active.versions[1].id, QStringLiteral("v-2-%1").arg(clock.nowMs()));
    EXPECT_EQ(active.versions[1].number, 2);
    // The lines are copied, not moved: the new version has the rice line of the one now archived.
    EXPECT_EQ(active.versions[1].ingredients, dish.versions[0].ingredients);
}

TEST_F(RecipeStoreTest, ASaleDrawsEarliestExpiryFirstAndItsReversalGivesBackWhereItDrew) {
    auto store = open();
    // The order of drawing is C, A, B: C and A expire on the same day and C was produced earlier,
    // while B has no expiry and comes last although it is as old as C. "Empty" expires first of
    // all but has nothing to give.
    store->saveBatch(batch("A", 2, 3, 2));
    store->saveBatch(batch("B", 1, 0, 10));
    store->saveBatch(batch("C", 1, 3, 1));
    store->saveBatch(batch("Empty", 0, 1, 0));

    // Of the 5 kg, C gives 1, A gives 2 and B the last 2, which leaves B at 8.
    store->putConsumption(consumption("s1", "SALE", 5));
    EXPECT_EQ(left(*store, "C"), 0.0);
    EXPECT_EQ(left(*store, "A"), 0.0);
    EXPECT_EQ(left(*store, "B"), 8.0);
    EXPECT_EQ(left(*store, "Empty"), 0.0);

    // A part given back goes to the batches the sale drew from, each at most what it gave.
    store->putConsumption(consumption("r1", "SALE_REVERSAL", 2.5, "kg", "s1"));
    // The 2.5 kg fill the batches in the order they were drawn: 1 to C, all it gave, then 1.5 of
    // A's 2, and nothing is left for B.
    EXPECT_EQ(left(*store, "C"), 1.0);
    EXPECT_EQ(left(*store, "A"), 1.5);
    EXPECT_EQ(left(*store, "B"), 8.0);
    auto reopened = open();  // the draws are kept with the sale, not in memory only
    // Of the sale's draw, 0.5 is still out for A and 2 for B, which is just this 2.5. What r1 gave
    // back has to be counted, or C would get its 1 kg a second time.
    reopened->putConsumption(consumption("r2", "SALE_REVERSAL", 2.5, "kg", "s1"));
    EXPECT_EQ(left(*reopened, "C"), 1.0);
    EXPECT_EQ(left(*reopened, "A"), 2.0);
    EXPECT_EQ(left(*reopened, "B"), 10.0);
    // Nothing more is out for that sale: a further reversal gives nothing back.
    reopened->putConsumption(consumption("r3", "SALE_REVERSAL", 1, "kg", "s1"));
    EXPECT_EQ(left(*reopened, "B"), 10.0);
    // The sum is not held at zero: one sold less three reversals of one each is -2, though the
    // last of them moved no batch.
    EXPECT_DOUBLE_EQ(reopened->postedMenuQty("B1", "thali"), -2.0);
}

TEST_F(RecipeStoreTest, BatchQuantitiesAreConvertedFromTheItemsUnit) {
    auto store = open();
    store->saveBatch(batch("G", 1, 0, 5000, "g"));
    // The item's 1.25 kg is 1250 in the batch's grams: 5000 - 1250 = 3750. The reversal adds the
    // same 1250 back.
    store->putConsumption(consumption("s1", "SALE", 1.25, "kg"));
    EXPECT_DOUBLE_EQ(left(*store, "G"), 3750);
    store->putConsumption(consumption("r1", "SALE_REVERSAL", 1.25, "kg", "s1"));
    EXPECT_DOUBLE_EQ(left(*store, "G"), 5000);
}

TEST_F(RecipeStoreTest, TwoItemsOfOneSaleDrawInTurnAndADrawBeyondStockEmptiesTheBatches) {
    auto store = open();
    store->saveBatch(batch("A", 1, 2, 3));
    store->saveBatch(batch("B", 1, 4, 1));
    Json sale = consumption("s1", "SALE", 2);
    // The first item takes 2 of A's 3. This one takes A's last 1 and B's 1, and the other 3 of its
    // 5 find no stock: the batches stop at zero, not below it, and the sale is still recorded.
    sale["items"].push_back({{"ingredientId", "gravy"}, {"qty", 5.0}, {"unit", "kg"}});
    store->putConsumption(sale);
    EXPECT_EQ(left(*store, "A"), 0.0);
    EXPECT_EQ(left(*store, "B"), 0.0);
}

// Written together, each document still draws from the batches as those before it left them, and
// a reversal among them gives back what its sale, written just before, drew.
TEST_F(RecipeStoreTest, ConsumptionWrittenTogetherDrawsAndGivesBackAsWrittenOneByOne) {
    struct Case {
        const char* name;
        std::vector<Json> docs;
        double leftA, leftB;
    };
    // In the first case s1 takes 1.5 of A's 2, and s2 takes the 0.5 left there and 0.5 of B. In
    // the third, s1 takes 1 from A, s2 nothing, and s3 A's last 1 and 0.5 of B. Drawing from the
    // quantities as they stood before the group would give other remainders.
    const Case cases[] = {
        {"two sales", {consumption("s1", "SALE", 1.5), consumption("s2", "SALE", 1.0)}, 0.0, 0.5},
        {"a sale and its reversal",
         {consumption("s1", "SALE", 2.5), consumption("r1", "SALE_REVERSAL", 2.5, "kg", "s1")},
         2.0,
         1.0},
        {"a sale drawing nothing between",
         {consumption("s1", "SALE", 1.0, "kg"), consumption("s2", "SALE", 0.0),
          consumption("s3", "SALE", 1.5)},
         0.0,
         0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases use the same ids on one disk, so documents and index are both emptied before
        // the next store opens; otherwise a case would meet the batches and sales of the one
        // before.
        disk.lazyBox("recipe_docs").clear();
        disk.lazyBox(RecipeDocIndex::kBoxName).clear();
        auto store = open();
        store->saveBatch(batch("A", 1, 2, 2));
        store->saveBatch(batch("B", 1, 4, 1));
        store->putConsumptions(c.docs);
        EXPECT_DOUBLE_EQ(left(*store, "A"), c.leftA);
        EXPECT_DOUBLE_EQ(left(*store, "B"), c.leftB);
        // Every document of the group is stored, including a sale that drew nothing; batches and
        // audit entries are not counted among the bill's consumption.
        EXPECT_EQ(store->consumptionForBill("B1").size(), qsizetype(c.docs.size()));
    }
}

TEST_F(RecipeStoreTest, ConsumptionIsFoundByBillAndClientIdAndStampedOnce) {
    auto store = open();
    // Set after the store was opened and still found in the documents written below, so the
    // install id must not be fixed at construction.
    settingsPut("device_install_id", "dev-9");
    store->putConsumption(consumption("s1", "SALE", 0));
    Json reversal = consumption("r1", "SALE_REVERSAL", 0, "kg", "s1");
    // Half of the one sold is reversed, so the bill has 1 - 0.5 = 0.5 posted, and the sale stays
    // open with 0.5 already reversed.
    reversal["menuQty"] = 0.5;
    store->putConsumption(reversal);
    Json otherBill = consumption("s2", "SALE", 0);
    otherBill["sourceId"] = "B2";
    store->putConsumption(otherBill);

    auto reopened = open();
    EXPECT_EQ(reopened->consumptionForBill("B1").size(), 2);
    EXPECT_DOUBLE_EQ(reopened->postedMenuQty("B1", "thali"), 0.5);
    const std::optional<Json> found = reopened->consumptionByClientId("B2", "ct-s2");
    ASSERT_TRUE(found);
    EXPECT_EQ((*found)["sourceId"], "B2");
    EXPECT_EQ((*found)["deviceId"], "dev-9");
    EXPECT_EQ((*found)["userName"], "Asha K");
    EXPECT_EQ((*found)["outletId"], "42");
    EXPECT_FALSE(reopened->consumptionByClientId("B2", ""));
    // The context exists, but under bill B2: a lookup is bound to its bill.
    EXPECT_FALSE(reopened->consumptionByClientId("B1", "ct-s2"));
    // The answer without the document agrees with the one that copies it.
    for (const auto& [bill, context] :
         {std::pair{"B2", "ct-s2"}, {"B1", "ct-r1"}, {"B2", ""}, {"B1", "ct-s2"}})
        EXPECT_EQ(reopened->hasConsumption(bill, context),
                  reopened->consumptionByClientId(bill, context).has_value())
            << bill << ' ' << context;
    EXPECT_TRUE(reopened->hasConsumption("B1", "ct-r1"));
    const QList<OpenRecipeSale> open = reopened->openSales("B1", "thali");
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0].id, "s1");
    EXPECT_DOUBLE_EQ(open[0].alreadyReversed, 0.5);
}

// The store answers a bill and its recipes from what it read last: every write between two
// reads must show in the second, on the same store, without a reopen.
TEST_F(RecipeStoreTest, ALiveStoreSeesItsOwnWritesBetweenReads) {
    auto store = open();
    // Reading the bill while it is still empty makes the store keep an empty answer, which the
    // sale written next must not leave standing.
    EXPECT_TRUE(store->consumptionForBill("B1").isEmpty());
    store->putConsumption(consumption("s1", "SALE", 0));
    ASSERT_EQ(store->consumptionForBill("B1").size(), 1);
    EXPECT_TRUE(store->consumptionByClientId("B1", "ct-s1"));
    EXPECT_EQ(store->consumptionForBill("B1")[0]["syncStatus"], "PENDING");

    store->markSynced({"s1"});
    EXPECT_EQ(store->consumptionForBill("B1")[0]["syncStatus"], "SYNCED");
    // Unlike a document given to putConsumption(), one that comes from a pull has to bring its own
    // kind and time of change.
    Json pulled = consumption("s9", "SALE", 0);
    pulled["kind"] = "consumption";
    pulled["updatedAtMs"] = clock.nowMs();
    store->replaceFromSync(pulled);
    // s1 and the pulled s9 count one each; had the pull left the bill's kept documents as they
    // were, this would be 1.
    EXPECT_DOUBLE_EQ(store->postedMenuQty("B1", "thali"), 2.0);
    store->renameBill("B1", "B7");
    EXPECT_TRUE(store->consumptionForBill("B1").isEmpty());
    // The context went with the sale to B7, so the old bill number must no longer find it.
    EXPECT_FALSE(store->consumptionByClientId("B1", "ct-s1"));
    EXPECT_EQ(store->consumptionForBill("B7").size(), 2);

    // The same trap for the decoded recipes: the list is asked for while empty, then again after
    // each kind of write.
    EXPECT_TRUE(store->recipes().isEmpty());
    store->save(recipe("d1", "m1", "", "", RecipeStatus::draft), RecipeAuditAction::recipeCreated);
    ASSERT_EQ(store->recipes().size(), 1);
    store->save(recipe("r1", "m1", "", "", RecipeStatus::active), RecipeAuditAction::recipeCreated);
    store->archive("r1");
    ASSERT_EQ(store->recipes().size(), 2);
    // Recipes come in key order, so d1 is first and the archived r1 second.
    EXPECT_EQ(store->recipes()[1].status, RecipeStatus::archived);
    ASSERT_TRUE(store->removeDraft("d1"));
    ASSERT_EQ(store->recipes().size(), 1);
    EXPECT_EQ(store->recipes()[0].id, "r1");
}

TEST_F(RecipeStoreTest, AStoredProductIsSeenAsAnIngredientAndActiveRecipesAreFoundForSale) {
    auto model = std::make_shared<ProductModel>();
    model->id = "sugar";
    model->name = "Sugar";
    model->unit = "kg";
    // A negative purchase price must not turn into a negative cost: the ingredient's unit cost
    // comes out as 0.
    model->purchasePrice = -3;
    model->stock = 1.5;
    products.put("sugar", model);
    auto store = open();
    const std::optional<IngredientSnap> sugar = store->ingredient("sugar");
    ASSERT_TRUE(sugar);
    EXPECT_EQ(sugar->name, "Sugar");
    EXPECT_EQ(sugar->unitCost, 0.0);
    EXPECT_EQ(sugar->stock, 1.5);
    EXPECT_FALSE(store->ingredient("salt"));
    store->save(recipe("r1", "m1", "", "", RecipeStatus::active), RecipeAuditAction::recipeCreated);
    EXPECT_TRUE(store->hasSaleRecipe("m1", ""));
    EXPECT_FALSE(store->hasSaleRecipe("m2", ""));
}

TEST_F(RecipeStoreTest, TheLatestCountOfEachIngredientWins) {
    auto store = open();
    store->saveCount({{.ingredientId = "rice", .physical = 4}, {.ingredientId = "dal", .physical = 2}});
    // The second count must carry a later time for its rice to win over the first.
    clock.advance(1000);
    store->saveCount({{.ingredientId = "rice", .physical = 3}, {.ingredientId = "", .physical = 9}});
    const QHash<QString, StockCountItem> latest = open()->latestCount();
    // Counts are merged for each ingredient, not taken whole: rice is 3 from the second, dal still
    // 2 from the first. The item without an ingredient id is left out.
    ASSERT_EQ(latest.size(), 2);
    EXPECT_EQ(latest.value("rice").physical, 3);
    EXPECT_EQ(latest.value("dal").physical, 2);
}

TEST_F(RecipeStoreTest, ADraftThatABatchNamesIsKeptAndAFreeDraftIsDeleted) {
    auto store = open();
    store->save(recipe("prep", "", "", "", RecipeStatus::draft), RecipeAuditAction::recipeCreated);
    store->save(recipe("free", "", "", "", RecipeStatus::draft), RecipeAuditAction::recipeCreated);
    // The batch names the recipe "prep", and that alone keeps the draft; "free" has nothing naming
    // it.
    store->saveBatch(batch("A", 1, 0, 1));
    EXPECT_FALSE(store->removeDraft("prep"));
    EXPECT_TRUE(store->removeDraft("free"));
    // Deleting a draft that is already gone answers false and does not throw.
    EXPECT_FALSE(store->removeDraft("free"));
    EXPECT_TRUE(open()->recipe("prep"));
    EXPECT_FALSE(open()->recipe("free"));
}

TEST_F(RecipeStoreTest, BatchNumbersFollowTheDaysHighestNumberUnderTheInitials) {
    auto store = open();
    const QString today = QDateTime::fromMSecsSinceEpoch(clock.nowMs()).date().toString("yyyyMMdd");
    // A name without letters has no initials, so the prefix falls back to "PREP"; with no batch
    // stored the number starts at 1.
    EXPECT_EQ(store->nextBatchNo("   "), "PREP-" + today + "-001");
    RecipeBatch seven = batch("x7", 1, 0, 1);
    seven.batchNo = "PB-" + today + "-007";
    RecipeBatch odd = batch("xx", 1, 0, 1);
    // The right prefix and day but no number at the end: it must be passed over without upsetting
    // the count.
    odd.batchNo = "PB-" + today + "-x";
    store->saveBatch(seven);
    store->saveBatch(odd);
    // Blanks around and between the words add no initials. The highest number under "PB" today is
    // 7, so 8 follows.
    EXPECT_EQ(store->nextBatchNo("  paneer   butter "), "PB-" + today + "-008");
    // At most three initials are taken, so the fourth word adds none. "PBM" is counted apart from
    // "PB" and starts at 1.
    EXPECT_EQ(store->nextBatchNo("Paneer Butter Masala Gravy"), "PBM-" + today + "-001");
}

TEST_F(RecipeStoreTest, TheSaleSetIsTrustedForFourHundredMilliseconds) {
    auto store = open();
    // This first ask builds the set, still empty, and starts its age; the activations that follow
    // do not renew it.
    EXPECT_FALSE(store->sellsFromRecipe("m1"));
    store->activate(recipe("r1", "m1", "", "", RecipeStatus::draft));
    store->activate(recipe("mod", "m2", "", "cheese", RecipeStatus::draft));
    // At an age of exactly 400 ms the old set still answers; one millisecond more and it is built
    // again.
    clock.advance(RecipeStore::kSaleSetMaxAgeMs);
    EXPECT_FALSE(store->sellsFromRecipe("m1"));
    clock.advance(1);
    EXPECT_TRUE(store->sellsFromRecipe("m1"));
    // The recipe of m2 is for the modifier "cheese" only, which does not make the item itself sell
    // from a recipe.
    EXPECT_FALSE(store->sellsFromRecipe("m2"));
}

TEST_F(RecipeStoreTest, SyncHooksSelectByStampAndMergeByStamp) {
    auto store = open();
    // These three go into the box past the store, so its index does not list them; the open that
    // follows finds other keys than the index has and makes it again. "bare" has no time of
    // change, and the other two are not JSON objects.
    disk.lazyBox("recipe_docs").put("bare", stowbox::Value(std::string(R"({"id":"bare","kind":"recipe"})")));
    disk.lazyBox("recipe_docs").put("list", stowbox::Value(std::string("[1,2]")));
    disk.lazyBox("recipe_docs").put("junk", stowbox::Value(std::string("{not json")));
    store = open();
    store->save(recipe("r1", "m1", "", "", RecipeStatus::draft), RecipeAuditAction::recipeCreated);
    EXPECT_EQ(store->payloadSince(0).size(), 3);  // bare, r1 and its audit entry
    // The lower bound is left out of the range, so one millisecond less takes in what is stamped
    // now. "bare" comes only when everything is asked for, from 0.
    EXPECT_EQ(store->payloadSince(clock.nowMs() - 1).size(), 2);

    const std::int64_t stamp = clock.nowMs();
    clock.advance(5000);
    // An id without a document is passed over. Marking r1 must keep its old stamp although the
    // clock has moved on, or the mark would itself be a change to push.
    store->markSynced({"r1", "missing"});
    Json stored = byId(store->payloadSince(stamp - 1), "r1");
    EXPECT_EQ(stored["syncStatus"], "SYNCED");
    EXPECT_EQ(stored["updatedAtMs"], stamp);

    // One millisecond older than the stored document, so it loses and the name stays.
    store->replaceFromSync({{"id", "r1"}, {"kind", "recipe"}, {"name", "older"}, {"updatedAtMs", stamp - 1}});
    EXPECT_EQ(store->recipe("r1")->name, "Recipe r1");
    // An equal stamp is enough to be taken in: the verification arrives, but the incoming
    // "PENDING" must not undo the mark that the document was sent.
    store->replaceFromSync({{"id", "r1"}, {"updatedAtMs", stamp}, {"syncStatus", "PENDING"}, {"verifyStatus", "OK"}});
    const Json merged = byId(store->payloadSince(stamp - 1), "r1");
    EXPECT_EQ(merged["syncStatus"], "SYNCED");
    EXPECT_EQ(merged["verifyStatus"], "OK");
    // The time of change is also understood under its other spelling, and the outlet the document
    // lacks is filled in from the signed-in user.
    store->replaceFromSync({{"id", "r9"}, {"kind", "recipe"}, {"name", "pulled"}, {"updated_at_ms", 77}});
    auto reopened = open();
    EXPECT_EQ(reopened->recipe("r9")->name, "pulled");
    EXPECT_EQ(reopened->recipe("r9")->updatedAtMs, 77);
    EXPECT_EQ(reopened->recipe("r9")->outletId, "42");
    // Reopened, the store finds the changed ones by the times read from the stored texts: r1 and
    // its audit entry, not r9 of long ago nor "bare" without a time.
    QStringList changed;
    for (const Json& doc : reopened->payloadSince(stamp - 1)) changed << QString::fromStdString(doc.value("id", ""));
    changed.sort();
    EXPECT_EQ(changed.size(), 2);
    EXPECT_TRUE(changed.contains("r1"));
    EXPECT_FALSE(changed.contains("r9"));
    // A document without an id is dropped in silence, whereas the next one, with an id of 300
    // characters, is refused by an exception. Neither adds to the documents counted below.
    store->replaceFromSync({{"name", "no id"}});
    EXPECT_THROW(store->replaceFromSync({{"id", std::string(300, 'r')}, {"kind", "recipe"}, {"updatedAtMs", 1}}),
                 std::invalid_argument);
    // The four are bare, r1, its audit entry and r9; "list" and "junk" are still in the box but
    // are not handed out as documents.
    EXPECT_EQ(open()->allDocs().size(), 4);
}

// A push takes what was stamped up to its cut. A document stamped after it waits for the next
// push; one sent and changed again while the push was out (its bill renumbered) keeps that change
// to send, where the mark made it "SYNCED" and the change was taken for sent.
TEST_F(RecipeStoreTest, APushTakesAndMarksOnlyWhatItsCutTook) {
    auto store = open();
    const std::int64_t since = clock.nowMs() - 1;
    store->putConsumption(consumption("s1", "SALE", 1));
    // The upper bound is part of the range: s1 and its audit entry, stamped at this very time,
    // belong to the push, while s2, ten milliseconds later, does not.
    const std::int64_t cut = clock.nowMs();
    clock.advance(10);
    store->putConsumption(consumption("s2", "SALE", 1));
    const SyncJson sent = store->payloadSince(since, cut);
    QStringList sentIds;
    QString audit;
    for (const Json& doc : sent) {
        sentIds << QString::fromStdString(doc.value("id", ""));
        if (doc.value("kind", "") == "audit") audit = sentIds.back();
    }
    ASSERT_EQ(sentIds.size(), 2) << sentIds.join(", ").toStdString();
    EXPECT_TRUE(sentIds.contains("s1"));
    ASSERT_FALSE(audit.isEmpty());

    // The rename stamps both sales anew, after the cut. That is how markSynced() can tell that s1
    // is no longer what was sent, while the untouched audit entry is marked.
    store->renameBill("B1", "B7");
    store->markSynced(sentIds, cut);
    const QList<Json> renamed = store->consumptionForBill("B7");
    ASSERT_EQ(renamed.size(), 2);
    for (const Json& doc : renamed) EXPECT_EQ(doc["syncStatus"], "PENDING") << doc.dump();
    EXPECT_EQ(byId(store->payloadSince(0), audit.toStdString().c_str())["syncStatus"], "SYNCED");
    QStringList next;
    // The next push starts from the last cut, which is itself left out, so the audit entry stamped
    // at it is not sent twice.
    for (const Json& doc : store->payloadSince(cut, clock.nowMs())) next << QString::fromStdString(doc.value("id", ""));
    EXPECT_TRUE(next.contains("s1") && next.contains("s2")) << next.join(", ").toStdString();
    EXPECT_FALSE(next.contains(audit));
}

// After each push the pull brings this counter's own documents back as it sent them: taking one in
// must not write it again, a write of the document and its index for each one sent.
TEST_F(RecipeStoreTest, ADocumentPulledBackAsItWasSentWritesNothing) {
    auto store = open();
    store->putConsumption(consumption("s1", "SALE", 1));
    // Taken before the mark, as the push sends it, so it differs from the stored document in its
    // sync status and that difference alone must not cause a write.
    const Json sent = byId(store->payloadSince(0), "s1");
    store->markSynced({"s1"});
    // Writing over a stored key leaves an entry behind that no longer counts, so the sum over both
    // boxes rises with any rewrite of a document or of its index entry.
    const auto superseded = [this] {
        return disk.lazyBox("recipe_docs").impl()->deletedEntries() +
               disk.lazyBox(RecipeDocIndex::kBoxName).impl()->deletedEntries();
    };
    const std::size_t before = superseded();
    store->replaceFromSync(sent);
    EXPECT_EQ(superseded(), before);
    EXPECT_EQ(byId(store->payloadSince(0), "s1")["syncStatus"], "SYNCED");

    // The counterpart: with the same stamp but one field more, the document must be written, which
    // also shows that the count does notice a write.
    Json verified = sent;
    verified["verifyStatus"] = "OK";
    store->replaceFromSync(verified);
    EXPECT_GT(superseded(), before);
    EXPECT_EQ(byId(open()->payloadSince(0), "s1")["verifyStatus"], "OK");
}

// The kept index answers a reopened store without its documents being read, so what it lists
// must follow every move: a bill renamed, a document changed on a later day, a draft deleted.
TEST_F(RecipeStoreTest, TheKeptIndexFollowsRenamesLaterChangesAndDeletions) {
    auto store = open();
    store->putConsumption(consumption("s1", "SALE", 0));
    store->save(recipe("d1", "m1", "", "", RecipeStatus::draft), RecipeAuditAction::recipeCreated);
    const std::int64_t firstDay = clock.nowMs();
    // Two days on, the rename falls on another day than the sale, so the index has to list the
    // sale under a new day as well.
    clock.advance(2 * kDay);
    store->renameBill("B1", "INV/26-27/0008");
    ASSERT_TRUE(store->removeDraft("d1"));

    auto reopened = open();
    EXPECT_TRUE(reopened->consumptionForBill("B1").isEmpty());
    ASSERT_EQ(reopened->consumptionForBill("INV/26-27/0008").size(), 1);
    EXPECT_FALSE(reopened->recipe("d1"));
    QStringList changedLater;
    for (const Json& doc : reopened->payloadSince(firstDay + kDay))
        changedLater << QString::fromStdString(doc.value("id", "")) + "/" + QString::fromStdString(doc.value("kind", ""));
    // The renamed sale once, though the index lists it under both days, and the audit entries of
    // the first day left out.
    EXPECT_EQ(changedLater, QStringList{"s1/consumption"});
    // Read through an index object of its own, the check must hold after a deletion too, or the
    // next open would make the whole index again.
    EXPECT_TRUE(RecipeDocIndex(disk.lazyBox(RecipeDocIndex::kBoxName))
                    .agreesWith(BillIdPrint::ofKeys(*disk.lazyBox("recipe_docs").impl())));
}

// The consumption report's totals are kept beside the documents: sales less reversals, a stored
// document written again (its bill renamed) counted once, the same as a walk over the documents,
// and once made they are read without a document.
TEST_F(RecipeStoreTest, ConsumptionTotalsAreKeptBesideTheDocumentsAndFollowEveryWrite) {
    const auto gravy = [](const QList<RecipeDocIndex::ConsumedTotal>& totals) {
        for (const RecipeDocIndex::ConsumedTotal& total : totals)
            if (total.ingredientId == QLatin1String("gravy")) return total.qty;
        // An ingredient missing from the totals gives -1, so it cannot be taken for one whose
        // sales and reversals cancel out.
        return -1.0;
    };
    auto store = open();
    store->putConsumption(consumption("s1", "SALE", 5));
    EXPECT_DOUBLE_EQ(gravy(store->consumedTotals()), 5);  // made once, by a walk
    store->putConsumption(consumption("s2", "SALE", 2));
    store->putConsumption(consumption("r1", "SALE_REVERSAL", 1.5, "kg", "s1"));
    store->renameBill("B1", "INV/26-27/0009");
    const QList<RecipeDocIndex::ConsumedTotal> kept = store->consumedTotals();
    // 5 + 2 - 1.5 = 5.5. Had the rename counted the three documents again, this would be 11.
    EXPECT_DOUBLE_EQ(gravy(kept), 5.5);

    RecipeDocIndex index(disk.lazyBox(RecipeDocIndex::kBoxName));
    ASSERT_EQ(index.consumed(), kept) << "the rename left the totals in doubt";
    // Without the kept totals the store opened next has to work them out from the documents, which
    // gives a second result to hold the kept one against.
    disk.lazyBox(RecipeDocIndex::kBoxName).deleteKey(stowbox::Key(std::string("consumed")));
    EXPECT_EQ(open()->consumedTotals(), kept) << "a walk over the documents gives other totals";

    // Kept, they are read without the documents: gone behind the store's back, they count still.
    disk.lazyBox("recipe_docs").clear();
    EXPECT_DOUBLE_EQ(gravy(store->consumedTotals()), 5.5);
}

// A stop after the index took in a new document and before the document was written: the
// index's check counts a key the box lacks, so the next open makes the index again.
TEST_F(RecipeStoreTest, AnIndexEntryWhoseDocumentNeverLandedIsMendedAtTheNextOpen) {
    auto store = open();
    store->putConsumption(consumption("s1", "SALE", 0));
    RecipeDocIndex index(disk.lazyBox(RecipeDocIndex::kBoxName));
    // Adds an entry to the index alone. It names bill B1 and the recipe "prep", so each of the
    // lookups below would show it if it stayed.
    index.change("ghost", false, std::nullopt,
                 RecipeDocIndexFields{.kind = "consumption", .sourceId = "B1", .clientTransactionId = "ct-ghost",
                                      .recipeId = "prep", .updatedAtMs = clock.nowMs()});
    const BillIdPrint docs = BillIdPrint::ofKeys(*disk.lazyBox("recipe_docs").impl());
    // The test rests on this: if the check did not notice the extra key, the open below would have
    // no reason to make the index again.
    ASSERT_FALSE(index.agreesWith(docs));

    auto reopened = open();
    EXPECT_EQ(reopened->consumptionForBill("B1").size(), 1);
    EXPECT_FALSE(reopened->consumptionByClientId("B1", "ct-ghost"));
    EXPECT_FALSE(reopened->referenced("prep"));
    // The documents have not changed, so the print taken before the reopen still serves; the index
    // now agrees with it and a further open would leave it as it is.
    EXPECT_TRUE(index.agreesWith(docs));
}

}  // namespace
}  // namespace morvane
