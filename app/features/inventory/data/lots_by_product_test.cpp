// The index of lots by product answers as a walk of the whole box would, through every kind of
// write to the box after it was built.
#include "features/inventory/data/lots_by_product.h"

#include <gtest/gtest.h>

#include <functional>

#include "features/inventory/data/stock_change.h"
#include "tests/support/stock_test_shop.h"

namespace morvane {
namespace {

// Pairs each id with its quantity, as in "a-rice=6", so a stale amount fails the comparison just
// as a missing lot does.
QStringList idsOf(const std::vector<std::shared_ptr<StockLotModel>>& lots) {
    QStringList ids;
    for (const auto& lot : lots) ids << lot->id + u'=' + QString::number(lot->qty);
    return ids;
}

QStringList walkedIds(const stowbox::Box<StockLotModel>& box, const QString& productId) {
    QStringList ids;
    for (const StockLot& lot : storedLotsOf(box, productId)) ids << lot.id + u'=' + QString::number(lot.qty);
    return ids;
}

TEST(LotsByProductTest, AnswersAsAWalkOfTheBoxAfterEveryKindOfWrite) {
    test::StockTestShop shop;
    stowbox::Box<StockLotModel> box = shop.boxes().lots;
    shop.store(test::StockTestShop::lotOf("b-rice", "rice", 4, "B1"));
    shop.store(test::StockTestShop::lotOf("a-rice", "rice", 6));
    shop.store(test::StockTestShop::lotOf("dal-1", "dal", 5));
    LotsByProduct index(box);
    // This look-up builds the index before the steps write; without it, the first step's look-up
    // would read the box afresh and show nothing about keeping up. It also pins the order:
    // "b-rice" was stored first, yet "a-rice" leads.
    ASSERT_EQ(idsOf(index.of("rice")), (QStringList{"a-rice=6", "b-rice=4"}));

    struct Step {
        const char* name;
        std::function<void()> write;
    };
    // Each step starts from what the one before left. After the move, rice holds a-rice=2 and
    // c-rice=1, and dal holds b-rice=4 and dal-1=5; the deletion leaves rice c-rice=1 alone.
    const Step steps[] = {
        {"a new lot", [&] { shop.store(test::StockTestShop::lotOf("c-rice", "rice", 1)); }},
        {"a lot changed", [&] { shop.store(test::StockTestShop::lotOf("a-rice", "rice", 2)); }},
        {"a lot moved to another product", [&] { shop.store(test::StockTestShop::lotOf("b-rice", "dal", 4)); }},
        {"a lot deleted", [&] { box.deleteKey(recordKey("a-rice")); }},
        {"the box cleared", [&] { box.clear(); }},
        {"a lot after the clearing", [&] { shop.store(test::StockTestShop::lotOf("d-dal", "dal", 3)); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.write();
        // Both products are asked after each step, since a move must take the lot out of one list
        // and put it in the other.
        for (const char* product : {"rice", "dal"}) {
            SCOPED_TRACE(product);
            EXPECT_EQ(idsOf(index.of(product)), walkedIds(box, product));
        }
    }
}

}  // namespace
}  // namespace morvane
