// The recipe feature's stored documents: lenient reading, and writing in a fixed key order with
// reals that always carry a point.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "features/recipe/domain/consumption_item.h"
#include "features/recipe/domain/recipe_batch.h"
#include "features/recipe/domain/recipe_doc.h"
#include "features/recipe/domain/recipe_explosion.h"
#include "features/recipe/domain/stock_count_item.h"

namespace morvane {
namespace {

// Malformed text throws here, so a mistyped case fails the test instead of reading as an empty
// document.
nlohmann::ordered_json parse(const char* text) { return nlohmann::ordered_json::parse(text); }

// Sets only what the picking tests look at; the other fields keep their defaults.
RecipeVersion version(const char* id, RecipeStatus status) {
    return RecipeVersion{.id = QString::fromUtf8(id), .status = status};
}

// Each stored text is read and compared with a document that names just the fields expected to
// differ from the defaults, so a case also proves that everything else stayed at its default.
TEST(RecipeDocuments, ReadsRecipesLeniently) {
    struct Case {
        const char* stored;
        RecipeDoc expected;
    };
    // Belongs to the case whose ingredient list also holds 5 and null: both are dropped, and an
    // "expand" of 1 leaves the flag false, since only a JSON true sets it.
    const QList<RecipeLine> oneLine{RecipeLine{.ingredientId = "P1", .quantity = 2.0, .unit = "g"}};
    // Type and status names are read without regard to case or outer spaces, and an unknown name
    // or a value of another type gives direct and draft. Numbers become text in text fields, so 12
    // reads as "12". Times are cut toward zero: 1700000000000.9 loses its fraction and -3.7
    // becomes -3. An empty yield unit is kept, while a null one becomes "portion".
    const Case cases[] = {
        {R"({})", RecipeDoc{}},
        {R"({"yieldQty":null,"yieldUnit":null})", RecipeDoc{}},
        {R"({"yieldUnit":"","yieldQty":4})", RecipeDoc{.yieldQty = 4.0, .yieldUnit = ""}},
        {R"({"recipeType":" Composite ","status":"ACTIVE"})",
         RecipeDoc{.recipeType = RecipeType::composite, .status = RecipeStatus::active}},
        {R"({"recipeType":"Preparation","status":" archived"})",
         RecipeDoc{.recipeType = RecipeType::preparation, .status = RecipeStatus::archived}},
        {R"({"recipeType":"bundle","status":"paused"})", RecipeDoc{}},
        {R"({"recipeType":3,"status":true})", RecipeDoc{}},
        {R"({"availabilityOverride":"true"})", RecipeDoc{}},
        {R"({"availabilityOverride":1})", RecipeDoc{}},
        {R"({"availabilityOverride":true})", RecipeDoc{.availabilityOverride = true}},
        {R"({"id":12,"name":null,"menuItemId":2.5,"createdAtMs":1700000000000.9,"updatedAtMs":-3.7})",
         RecipeDoc{.id = "12", .menuItemId = "2.5", .createdAtMs = 1700000000000, .updatedAtMs = -3}},
        {R"({"syncStatus":"SYNCED","versions":null})", RecipeDoc{}},
        {R"({"versions":["v-1",{"id":"v-2","number":2.9,"status":"Active","ingredients":
             [{"ingredientId":"P1","quantity":2,"unit":"g","expand":1},5,null]}]})",
         RecipeDoc{.versions = {RecipeVersion{
                       .id = "v-2", .number = 2, .status = RecipeStatus::active, .ingredients = oneLine}}}},
        {R"({"versions":[{"ingredients":[{"expand":true,"wastagePercent":5}]}]})",
         RecipeDoc{.versions = {RecipeVersion{.ingredients = {RecipeLine{.wastagePercent = 5.0, .expand = true}}}}}},
    };
    for (const Case& c : cases) {
        const RecipeDoc read = RecipeDoc::fromJson(parse(c.stored));
        // Compares whole documents; on a failure both are shown as JSON, which makes the differing
        // field easy to find.
        EXPECT_TRUE(read == c.expected) << c.stored << "\n  read " << read.toJson().dump()
                                        << "\n  want " << c.expected.toJson().dump();
    }
}

// The written text is compared whole, so the order of keys, the defaults and the form of numbers
// are all fixed by it. A newly written field needs these texts changed too.
TEST(RecipeDocuments, WritesEveryKindInTableOrder) {
    const RecipeDoc recipe{
        .id = "r1", .name = "Masala chai", .recipeType = RecipeType::composite, .menuItemId = "P7",
        .status = RecipeStatus::active, .yieldQty = 2.0, .outletId = "o1", .createdAtMs = 5,
        .versions = {RecipeVersion{.id = "v-1-5", .status = RecipeStatus::active, .createdAtMs = 5,
                                   .ingredients = {RecipeLine{.ingredientId = "sugar", .quantity = 110.0,
                                                              .unit = "g", .wastagePercent = 0.5}}}}};
    // Quantities are reals and keep their point, as in 2.0, while times and version numbers are
    // whole and have none. Fields not set above still appear.
    EXPECT_EQ(recipe.toJson().dump(),
              R"({"kind":"recipe","id":"r1","name":"Masala chai","recipeType":"composite","menuItemId":"P7",)"
              R"("variantKey":"","modifierKey":"","status":"active","yieldQty":2.0,"yieldUnit":"portion",)"
              R"("availabilityOverride":false,"outletId":"o1","createdBy":"","createdAtMs":5,"updatedBy":"",)"
              R"("updatedAtMs":0,"versions":[{"id":"v-1-5","number":1,"status":"active","createdAtMs":5,)"
              R"("effectiveAtMs":0,"createdBy":"","ingredients":[{"ingredientId":"sugar","quantity":110.0,)"
              R"("unit":"g","wastagePercent":0.5,"expand":false}]}]})");
    // The written "kind" is ignored on reading, so it does not upset the round trip.
    EXPECT_TRUE(RecipeDoc::fromJson(recipe.toJson()) == recipe);

    // A batch is pushed again after every write, whatever it held when read.
    const RecipeBatch batch = RecipeBatch::fromJson(parse(
        R"({"kind":"batch","id":"b1","batchNo":"B-0001","actualQty":5,"remainingQty":3,"expiryMs":9,)"
        R"("syncStatus":"SYNCED","items":[{"ingredientId":"onion","qty":2,"unit":"kg","unitCost":30},"x"]})"));
    // The item "x" is not an object and is gone from the list; the whole quantities 5 and 3 come
    // back as 5.0 and 3.0.
    EXPECT_EQ(batch.toJson().dump(),
              R"({"kind":"batch","id":"b1","batchNo":"B-0001","recipeId":"","recipeName":"","versionId":"",)"
              R"("preparationProductId":"","expectedQty":0.0,"actualQty":5.0,"remainingQty":3.0,"yieldUnit":"",)"
              R"("totalCost":0.0,"costPerUnit":0.0,"productionDateMs":0,"expiryMs":9,"notes":"","userName":"",)"
              R"("outletId":"","updatedAtMs":0,"syncStatus":"PENDING","items":[{"ingredientId":"onion",)"
              R"("qty":2.0,"unit":"kg","unitCost":30.0,"cost":0.0}]})");
    EXPECT_TRUE(RecipeBatch::fromJson(batch.toJson()) == batch);

    const StockCountItem counted = StockCountItem::fromJson(
        parse(R"({"ingredientId":"milk","name":"Milk","theoretical":4.5,"physical":4,"unit":"litre"})"));
    // The missing unit cost is written as 0.0, not left out.
    EXPECT_EQ(counted.toJson().dump(),
              R"({"ingredientId":"milk","name":"Milk","theoretical":4.5,"physical":4.0,"unit":"litre",)"
              R"("unitCost":0.0})");

    // A number in quotes is not taken for a number: the unit cost stays 0.
    EXPECT_TRUE(ConsumptionItem::fromJson(parse(R"({"ingredientId":"P1","qty":2,"unit":"kg","unitCost":"9"})")) ==
                (ConsumptionItem{.ingredientId = "P1", .qty = 2.0, .unit = "kg"}));

    // What a sale's document keeps of each recipe line it exploded.
    const ExplosionSnapshot line{.ingredientId = "sugar",
                                 .quantity = 20.0,
                                 .unit = "g",
                                 .wastagePercent = 2.5,
                                 .stockUnit = "kg",
                                 .menuScale = 3.0};
    EXPECT_EQ(line.toJson().dump(),
              R"({"ingredientId":"sugar","quantity":20.0,"unit":"g","wastagePercent":2.5,)"
              R"("stockUnit":"kg","menuScale":3.0})");
    // And each ingredient it takes out, with its cost.
    const ConsumptionItem item{.ingredientId = "sugar", .qty = 0.06, .unit = "kg", .unitCost = 250, .cost = 15};
    EXPECT_EQ(item.toJson().dump(), R"({"ingredientId":"sugar","qty":0.06,"unit":"kg","unitCost":250.0,"cost":15.0})");
    // Text beyond ASCII is written as it stands, not as escape sequences.
    const ConsumptionItem named{.ingredientId = "चीनी", .qty = 1, .unit = "किलो"};
    EXPECT_EQ(named.toJson().dump(), R"({"ingredientId":"चीनी","qty":1.0,"unit":"किलो","unitCost":0.0,"cost":0.0})");
}

TEST(RecipeDocuments, PicksVersionsAndCopies) {
    // Both v2 and v3 are active, which shows that the earlier one in the list is taken.
    RecipeDoc recipe{.versions = {version("v1", RecipeStatus::archived), version("v2", RecipeStatus::active),
                                  version("v3", RecipeStatus::active)}};
    EXPECT_EQ(recipe.activeVersion()->id, "v2");
    EXPECT_EQ(recipe.versionById("v3")->status, RecipeStatus::active);
    // Version ids are compared with case, so "V3" finds nothing.
    EXPECT_EQ(recipe.versionById("V3"), std::nullopt);
    // With a draft alone there is no active version, and the draft is not offered instead.
    recipe.versions = {version("v1", RecipeStatus::draft)};
    EXPECT_EQ(recipe.activeVersion(), std::nullopt);

    struct Case {
        RecipeType type;
        RecipeStatus status;
        bool explodes;
    };
    // Each false row breaks one of the two conditions: the preparation is active but of the wrong
    // type, the other two have a right type but are not active.
    const Case cases[] = {
        {RecipeType::direct, RecipeStatus::active, true},       {RecipeType::composite, RecipeStatus::active, true},
        {RecipeType::preparation, RecipeStatus::active, false}, {RecipeType::direct, RecipeStatus::draft, false},
        {RecipeType::composite, RecipeStatus::archived, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ((RecipeDoc{.recipeType = c.type, .status = c.status}).explodesOnSale(), c.explodes)
            << toDisplayText(c.type).toStdString() << " " << toDisplayText(c.status).toStdString();
    }

    const RecipeDoc touched = recipe.copyWith(42, "asha");
    // Leaving out the status and versions must equal passing the recipe's own.
    EXPECT_TRUE(touched == recipe.copyWith(42, "asha", recipe.status, recipe.versions));
    EXPECT_EQ(touched.updatedAtMs, 42);
    EXPECT_EQ(touched.updatedBy, "asha");
    // An empty list is a value and replaces the versions; only an absent one keeps them.
    const RecipeDoc activated = recipe.copyWith(43, "ravi", RecipeStatus::active, QList<RecipeVersion>{});
    EXPECT_EQ(activated.status, RecipeStatus::active);
    EXPECT_TRUE(activated.versions.isEmpty());
    EXPECT_EQ(activated.name, recipe.name);
}

// The display text carries the enumeration's name before a point, while the audit action's name
// stands bare.
TEST(RecipeDocuments, NamesEnumerations) {
    EXPECT_EQ(toDisplayText(RecipeStatus::active), "RecipeStatus.active");
    EXPECT_EQ(toDisplayText(RecipeType::preparation), "RecipeType.preparation");
    EXPECT_EQ(toDisplayText(RecipeAuditAction::physicalStockEntered), "RecipeAuditAction.physicalStockEntered");
    EXPECT_EQ(recipeAuditActionName(RecipeAuditAction::consumptionReversed), "consumptionReversed");
}

}  // namespace
}  // namespace morvane
