// The recipe index drafted on a worker lays every entry out as the index's own changes do, however
// a slice of it is asked for.
#include "features/recipe/data/recipe_doc_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "features/order/data/chunked_id_lists.h"
#include "tests/support/draft_slices.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using stowbox::Key;
using stowbox::Value;
using Entries = std::vector<std::pair<Key, Value>>;

constexpr std::int64_t kDay = 86'400'000;
constexpr std::int64_t kMarch = 1'741'300'000'000;

struct Doc {
    std::string key;
    std::string text;
};

// Most name their bill as a sale's do, a few twice or first; others name none.
std::string clientTransaction(int n, const std::string& bill) {
    const std::string item = std::string("P").append(std::to_string(n % 7));
    switch (n % 4) {
        case 0: return std::string("ct-").append(std::to_string(n));
        case 1: return bill + ":" + item;
        case 2: return "RETURN:" + bill + ":" + bill + ":" + item;
        default: return "SALE:" + bill + ":" + item + ":0.000:" + std::to_string(1 + n % 3) + ".000";
    }
}

// A day so busy that its list fills every chunk its group has, the last one taking the rest; sales
// over other days too, of many bills, some without a client transaction (an untagged entry among
// tagged ones, most naming their bill) and two of bill ids too long for a key; their audit
// entries, and the recipes and batches the store holds decoded.
std::vector<Doc> busyDay() {
    constexpr int kBusy = int(ChunkedIdLists::kChunkEntries * ChunkedIdLists::kChunksPerGroup) + 70;
    const std::string longBill(Key::kMaxTextKeyBytes, 'L');
    std::vector<Doc> docs;
    const auto add = [&docs](std::string key, Json doc) {
        doc["id"] = key;
        docs.push_back({std::move(key), doc.dump()});
    };
    for (int r = 0; r < 3; ++r)
        add(std::string("r").append(std::to_string(r)),
            {{"kind", "recipe"}, {"name", "dish"}, {"updatedAtMs", kMarch - kDay + r}});
    for (int n = 0; n < kBusy + 400; ++n) {
        const bool busy = n < kBusy;
        const std::int64_t at = busy ? kMarch + n : kMarch + (n % 90) * kDay;
        const std::string bill =
            n % 97 == 0 ? longBill + std::to_string(n % 2) : std::string("B").append(std::to_string(n % 400));
        Json sale{{"kind", "consumption"}, {"sourceType", "SALE"}, {"sourceId", bill},
                  {"recipeId", std::string("r").append(std::to_string(n % 3))}, {"updatedAtMs", at},
                  {"items", Json::array({{{"ingredientId", "gravy"}, {"qty", 1 + n % 3}, {"unit", "kg"}, {"cost", 2.5}}})}};
        if (n % 5 != 0) sale["clientTransactionId"] = clientTransaction(n, bill);
        add(std::string("s").append(std::to_string(n)), std::move(sale));
        if (n % 4 == 0)
            add(std::string("a").append(std::to_string(n)),
                {{"kind", "audit"}, {"action", "consumptionPosted"}, {"updatedAtMs", at}});
        if (n % 1000 == 0)
            add(std::string("b").append(std::to_string(n)),
                {{"kind", "batch"}, {"recipeId", "r1"}, {"updatedAtMs", at}});
    }
    return docs;
}

Entries sorted(Entries entries) {
    std::ranges::sort(entries, [](const auto& a, const auto& b) {
        return a.first.isInt() != b.first.isInt() ? a.first.isInt() : a.first.toString() < b.first.toString();
    });
    return entries;
}

// The index the store keeps as it writes the documents one change after another, the check left out.
Entries changedIn(const std::vector<Doc>& docs) {
    test::TempStowbox disk;
    stowbox::LazyBox<Value> box = disk.lazyBox<Value>(RecipeDocIndex::kBoxName);
    RecipeDocIndex index(box);
    index.keepConsumed({});
    std::vector<RecipeDocIndex::DocChange> changes;
    for (const Doc& doc : docs) {
        changes.push_back({.key = doc.key, .existed = false, .old = std::nullopt,
                           .now = peekRecipeDocIndexFields(doc.text), .nowConsumed = peekConsumption(doc.text)});
        if (changes.size() == 500) index.change(std::exchange(changes, {}));
    }
    index.change(changes);
    Entries out;
    for (const Key& key : box.keys())
        if (key != Key("check")) out.emplace_back(key, *box.get(key));
    return sorted(std::move(out));
}

TEST(RecipeDocIndexDraftTest, MakesTheEntriesTheIndexMakesOfTheSameDocumentsInSlicesOfAnySize) {
    const std::vector<Doc> docs = busyDay();
    const Entries indexed = changedIn(docs);
    for (const std::size_t slice : {std::size_t(1), std::size_t(256), indexed.size() + 1}) {
        SCOPED_TRACE(slice);
        RecipeDocIndexDraft draft;
        for (const Doc& doc : docs) draft.take(doc.key, Value(doc.text));
        EXPECT_EQ(sorted(test::entriesTakenInSlices(draft, slice)), indexed);
        EXPECT_TRUE(draft.takeEntries(slice).empty()) << "an entry handed over twice";
    }
}

}  // namespace
}  // namespace morvane
