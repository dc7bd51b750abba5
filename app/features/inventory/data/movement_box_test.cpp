// The stock movements' kept index answers every look-up as a walk of the whole box would, through
// every kind of write and a restart, and is made again when it disagrees with the movements.
#include "features/inventory/data/movement_box.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <functional>
#include <limits>

#include "features/inventory/data/movement_index_lists.h"
#include "features/inventory/domain/pulled_stock.h"
#include "tests/support/stock_test_shop.h"

namespace morvane {
namespace {

constexpr std::int64_t kDay = 86'400'000;
constexpr std::int64_t kJune = 1'780'000'000'000;  // a morning of 2026

struct Stored {
    const char* id;
    const char* product;
    const char* reference;
    const char* type;
    std::int64_t at;
    double quantity = 0.1;
};

std::shared_ptr<StockMovementModel> modelOf(const Stored& stored) {
    auto movement = std::make_shared<StockMovementModel>();
    movement->id = stored.id;
    movement->productId = stored.product;
    movement->referenceNo = stored.reference;
    movement->type = stored.type;
    movement->createdAt = stored.at;
    movement->quantity = stored.quantity;
    return movement;
}

void store(MovementBox& box, const Stored& stored) {
    box.put(stowbox::Key(stored.id), modelOf(stored));
}

QStringList sortedIds(const MovementBox::Models& models) {
    QStringList ids;
    for (const auto& model : models) ids << model->id;
    ids.sort();
    return ids;
}

QStringList idsInOrder(const MovementBox::Models& models) {
    QStringList ids;
    for (const auto& model : models) ids << model->id;
    return ids;
}

// What a look-up must find: the box's movements that `keep` accepts.
QStringList walked(const MovementBox& box, const std::function<bool(const StockMovementModel&)>& keep) {
    MovementBox::Models kept;
    for (const auto& model : box.values())
        if (keep(*model)) kept.push_back(model);
    return sortedIds(kept);
}

// What a fresh walk adds up of the product's movements.
double walkedStockSum(const MovementBox& box, const QString& product) {
    StockDeltaSum sum;
    for (const auto& m : box.values())
        if (m->productId == product) sum.add(signedStockDelta(m->type, m->newStock, m->previousStock, m->quantity));
    return sum.value();
}

void expectAnswersAsAWalk(MovementBox box) {
    for (const char* product : {"rice", "dal", "oil", "never moved"}) {
        SCOPED_TRACE(product);
        EXPECT_EQ(sortedIds(box.ofProduct(product)),
                  walked(box, [&](const auto& m) { return m.productId == product; }));
        EXPECT_EQ(box.stockChangeSumOf(product), walkedStockSum(box, product));
        const std::int64_t from = kJune + 3 * kDay;
        const QStringList since = walked(box, [&](const auto& m) { return m.productId == product && m.createdAt >= from; });
        const std::optional<MovementBox::Models> found = box.ofProductFrom(product, from);
        ASSERT_TRUE(found);
        QStringList foundSince;
        for (const auto& m : *found)
            if (m->createdAt >= from) foundSince << m->id;
        foundSince.sort();
        EXPECT_EQ(foundSince, since) << "a movement made since the time left out";
    }
    for (const char* reference : {"INV-1", "INV-2", "PO-7"}) {
        SCOPED_TRACE(reference);
        EXPECT_EQ(sortedIds(box.ofReference(reference)),
                  walked(box, [&](const auto& m) { return m.referenceNo == reference; }));
    }
    EXPECT_EQ(sortedIds(box.wastage()), walked(box, [](const auto& m) { return m.type == "wastage"; }));
    // A stretch that cuts a day in two, and every time there is.
    const std::int64_t from = kJune + kDay + 5;
    const std::int64_t to = kJune + 40 * kDay;
    const MovementBox::Models between = box.between(from, to);
    EXPECT_EQ(sortedIds(between),
              walked(box, [&](const auto& m) { return m.createdAt >= from && m.createdAt <= to; }));
    EXPECT_TRUE(std::ranges::is_sorted(between, std::greater{}, &StockMovementModel::createdAt));
    EXPECT_EQ(sortedIds(box.between(0, std::numeric_limits<std::int64_t>::max())),
              walked(box, [](const auto&) { return true; }));
    // Each day counts its movements once, however often they were written.
    std::size_t counted = 0;
    for (const auto& [day, count] : box.dayCounts()) {
        EXPECT_EQ(count, box.dayEntries(day).size()) << day;
        counted += count;
    }
    EXPECT_EQ(counted, box.length());
}

TEST(MovementBoxTest, LookUpsAnswerWhatAWalkOfTheBoxWouldAfterEveryKindOfWriteAndARestart) {
    test::StockTestShop shop;
    MovementBox box = shop.boxes().movements;
    store(box, {"m1", "rice", "INV-1", "sale", kJune});
    store(box, {"m2", "dal", "INV-1", "sale", kJune + 10});
    store(box, {"m3", "rice", "PO-7", "purchase", kJune + kDay});

    struct Step {
        const char* name;
        std::function<void()> write;
    };
    const Step steps[] = {
        {"the same movement written again, as a pull brings it back",
         [&] {
             store(box, {"m1", "rice", "INV-1", "sale", kJune});
         }},
        {"a bill's number given later",
         [&] {
             store(box, {"m2", "dal", "INV-2", "sale", kJune + 10});
         }},
        {"moved to another day and month",
         [&] {
             store(box, {"m3", "rice", "PO-7", "purchase", kJune + 35 * kDay});
         }},
        {"a quantity corrected a thousand times, as tenths no double holds",
         [&] {
             for (int n = 1; n <= 1000; ++n)
                 store(box, {"m3", "rice", "PO-7", "purchase", kJune + 35 * kDay, 0.1 * (n % 13) + 0.7});
         }},
        {"a count, which moves stock by its own before and after",
         [&] {
             auto count = modelOf({"c1", "dal", "", "adjustment", kJune + 5 * kDay});
             count->previousStock = 10.3;
             count->newStock = 7.1;
             box.put(stowbox::Key("c1"), count);
         }},
        {"another product on a pulled edit",
         [&] {
             store(box, {"m1", "oil", "INV-1", "sale", kJune});
         }},
        {"a wastage, then made a sale",
         [&] {
             store(box, {"w1", "oil", "", "wastage", kJune + 2 * kDay});
             store(box, {"w2", "oil", "", "wastage", kJune + 3 * kDay});
             store(box, {"w2", "oil", "", "stock_out", kJune + 3 * kDay});
         }},
        {"several at once, one key twice",
         [&] {
             MovementBox::Entries entries;
             for (const Stored& stored : {Stored{"m5", "dal", "INV-2", "sale", kJune + 3 * kDay},
                                          Stored{"m6", "rice", "INV-2", "sale", kJune + 3 * kDay},
                                          Stored{"m5", "dal", "INV-1", "sale", kJune + 4 * kDay}})
                 entries.emplace_back(stowbox::Key(stored.id), modelOf(stored));
             box.putAll(std::move(entries));
         }},
        {"a deletion",
         [&] {
             box.deleteAll({stowbox::Key("m2"), stowbox::Key("absent")});
         }},
        {"a wipe", [&] { box.clear(); }},
        {"the first after a wipe",
         [&] {
             store(box, {"m8", "rice", "INV-1", "wastage", kJune + 20 * kDay});
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.write();
        expectAnswersAsAWalk(box);
        shop.restart();
        box = shop.boxes().movements;
        expectAnswersAsAWalk(box);
    }
}

// Movements written past the index (by a version from before it, or a stop between the two
// writes) and an index lost altogether: the open makes it again, and a look-up after a write past
// it mends it first.
TEST(MovementBoxTest, AnIndexThatDisagreesWithTheMovementsIsMadeAgain) {
    test::StockTestShop shop;
    MovementBox box = shop.boxes().movements;
    store(box, {"m1", "rice", "INV-1", "sale", kJune});
    auto past = std::make_shared<StockMovementModel>();
    past->id = "m2";
    past->productId = "rice";
    past->referenceNo = "INV-1";
    past->type = "wastage";
    past->createdAt = kJune + kDay;
    stowbox::LazyBox<StockMovementModel> raw = box.movements();
    raw.put(stowbox::Key("m2"), past);
    EXPECT_EQ(sortedIds(box.ofReference("INV-1")), (QStringList{"m1", "m2"}));
    expectAnswersAsAWalk(box);

    auto another = std::make_shared<StockMovementModel>(*past);
    another->id = "m3";
    raw.put(stowbox::Key("m3"), another);
    shop.restart();
    expectAnswersAsAWalk(shop.boxes().movements);

    shop.boxes().movements.index().impl()->clear();
    shop.restart();
    box = shop.boxes().movements;
    EXPECT_EQ(idsInOrder(box.between(kJune, kJune + kDay)), (QStringList{"m3", "m2", "m1"}));
    expectAnswersAsAWalk(box);
}

// An index kept by a version from before the products' stock sums agrees with the movements by
// its check, but holds no sums: the first start makes it again.
TEST(MovementBoxTest, AnIndexFromBeforeTheStockSumsIsMadeAgainAtTheFirstStart) {
    test::StockTestShop shop;
    MovementBox box = shop.boxes().movements;
    store(box, {"m1", "rice", "INV-1", "sale", kJune, 2.5});
    store(box, {"m2", "rice", "PO-7", "purchase", kJune + kDay, 10});
    stowbox::LazyBox<stowbox::Value> index = box.index();
    index.deleteAll({stowbox::Key("layout"), stowbox::Key("sum:rice")});
    shop.restart();
    EXPECT_EQ(shop.boxes().movements.stockChangeSumOf("rice"), 7.5);
}

// The chunks of a reference's or a product's bucket, as the index holds them: key and parts.
std::vector<std::pair<std::uint32_t, stowbox::ValueList>> bucketChunks(const MovementBox& box) {
    using namespace movement_lists;
    std::vector<std::pair<std::uint32_t, stowbox::ValueList>> chunks;
    for (const stowbox::Key& key : box.index().keys()) {
        if (!key.isInt()) continue;
        const auto at = std::uint32_t(key.asInt());
        if (at < kReferenceBase || (at >= kWastageBase && at < kProductBase)) continue;
        const std::optional<stowbox::Value> value = box.index().get(key);
        chunks.emplace_back(at, value ? value->as<stowbox::ValueList>() : stowbox::ValueList{});
    }
    return chunks;
}

// Every movement's entry under its reference's and its product's bucket carried the reference or
// the product again, and each sale wrote its products' chunks whole: tags no reader looks at.
TEST(MovementBoxTest, ABucketsEntriesCarryNoTagWhileAnEarlierVersionsTaggedChunkStillAnswers) {
    test::StockTestShop shop;
    MovementBox box = shop.boxes().movements;
    store(box, {"m1", "rice", "INV-1", "sale", kJune});
    const auto chunks = bucketChunks(box);
    ASSERT_EQ(chunks.size(), 2u);  // the bill's and the product's
    for (const auto& [key, parts] : chunks) EXPECT_EQ(parts.size(), 2u) << "ids and times only, at " << key;

    // As an earlier version left them, each entry tagged with its reference or product.
    stowbox::LazyBox<stowbox::Value> index = box.index();
    for (auto [key, parts] : chunks) {
        parts.emplace_back(stowbox::TextList{key < movement_lists::kWastageBase ? "INV-1" : "rice"});
        index.put(stowbox::Key(key), stowbox::Value(std::move(parts)));
    }
    store(box, {"m2", "rice", "INV-1", "sale", kJune + 10});
    store(box, {"m3", "dal", "INV-1", "sale", kJune + 20});
    expectAnswersAsAWalk(box);
    shop.restart();
    box = shop.boxes().movements;
    expectAnswersAsAWalk(box);
    EXPECT_EQ(sortedIds(box.ofProduct("rice")), (QStringList{"m1", "m2"}));
}

}  // namespace
}  // namespace morvane
