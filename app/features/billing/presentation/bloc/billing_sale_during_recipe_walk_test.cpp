// A dish sold at the first start after an update, while the worker's first walk of the recipe
// documents is still under way: neither the adds nor the save hold the screen thread for the walk,
// the save goes on once the walk hands its finds over, and the bill takes the dish's ingredients
// out as a sale after the walk does.
#include "features/billing/presentation/bloc/billing_bloc.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "core/data/walks_wait.h"
#include "features/recipe/data/recipe_walk_finds.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recipe_test_kitchen.h"
#include "tests/support/sale_test_shop.h"

namespace morvane {
namespace {

using Finds = std::shared_ptr<const RecipeWalkFinds>;

// The walk's finds, handed over by the test; by a watch after a long while instead, so that code
// that waits for them on the screen thread fails the test rather than hang it.
class HeldWalk final {
public:
    HeldWalk() : m_watch([this] {
        if (m_released.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
            m_heldTooLong = true;
            hand(nullptr);
        }
    }) {}
    ~HeldWalk() {
        hand(nullptr);
        m_watch.join();
    }
    std::shared_future<Finds> finds() { return m_finds; }
    // What the worker's walk finds in the documents as they stand.
    void release(stowbox::LazyBox<stowbox::Value> docs) {
        auto found = std::make_shared<RecipeWalkFinds>();
        docs.impl()->places().visitFrames([&](const stowbox::KeyPlace& place, stowbox::Key&& key, stowbox::Value&& value) {
            found->take(place, key, value);
            return true;
        });
        hand(std::move(found));
    }
    bool heldTooLong() const { return m_heldTooLong; }

private:
    void hand(Finds finds) {
        std::call_once(m_handed, [&] {
            m_walked.set_value(std::move(finds));
            m_released.set_value();
        });
    }
    std::promise<Finds> m_walked;
    std::shared_future<Finds> m_finds = m_walked.get_future().share();
    std::promise<void> m_released;
    std::once_flag m_handed;
    std::atomic<bool> m_heldTooLong = false;
    std::thread m_watch;
};

TEST(BillingSaleDuringRecipeWalkTest, TheSaveWaitsForTheWalkWithTheScreenThreadFreeAndTakesTheIngredientsOut) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    test::FakeClock clock;
    {
        test::RecipeTestKitchen kitchen{clock};
        test::SaleTestShop before{folder.path(), nullptr,
                                  [&](test::TempStowbox& box, test::StockTestShop& stock) { kitchen.open(box, stock); }};
        before.stored(QStringLiteral("chai"), 0, 30);
        before.stored(QStringLiteral("sugar"), 100);
        before.stored(QStringLiteral("milk"), 100);
        kitchen.addRecipe(QStringLiteral("r-chai"), QStringLiteral("chai"),
                          {{.ingredientId = "sugar", .quantity = 1, .unit = "pcs"},
                           {.ingredientId = "milk", .quantity = 2, .unit = "pcs"}});
    }
    // As an update that keeps the recipe documents' index anew leaves the shop.
    {
        test::TempStowbox disk(folder.path());
        disk.lazyBox(RecipeDocIndex::kBoxName).clear();
    }
    test::RecipeTestKitchen kitchen{clock};
    kitchen.indexAtOpen = RecipeStore::IndexAtOpen::madeAfterWindow;
    test::SaleTestShop shop{folder.path(), nullptr,
                            [&](test::TempStowbox& box, test::StockTestShop& stock) { kitchen.open(box, stock); }};
    const std::shared_ptr<RecipeStore::Making> making = kitchen.store().indexMaking();
    ASSERT_TRUE(making);
    HeldWalk walk;
    making->beginWalk(walk.finds());
    shop.untilSaleReadsStand = [&] { return afterWalks({waitForFinds(making->finds)}); };
    const auto stockOf = [&](const char* id) { return shop.stock().product(QString::fromLatin1(id)).stock; };

    const Product chai = shop.stock().product(QStringLiteral("chai"));
    shop.add(chai, 2);
    shop.bloc().add(CompleteBillEvent{});
    ASSERT_FALSE(walk.heldTooLong()) << "the screen thread waited for the recipe documents' walk";
    ASSERT_FALSE(shop.state().error) << shop.state().error->toStdString();
    ASSERT_EQ(shop.state().cartItems.size(), 1) << "the dish was refused while its recipe was not yet found";
    QCoreApplication::processEvents();
    EXPECT_TRUE(shop.bloc().isSaving());
    EXPECT_TRUE(shop.state().isSaving);
    EXPECT_FALSE(shop.state().lastCompletedBill);
    EXPECT_EQ(stockOf("sugar"), 100) << "the save read the recipes before the walk found them";

    walk.release(shop.stock().stowbox().lazyBox("recipe_docs"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shop.bloc().isSaving(); }, 20'000));
    ASSERT_FALSE(shop.state().error) << shop.state().error->toStdString();
    ASSERT_TRUE(shop.state().lastCompletedBill);
    const Bill bill = *shop.state().lastCompletedBill;
    EXPECT_EQ(bill.total, 60);
    EXPECT_EQ(stockOf("sugar"), 98);
    EXPECT_EQ(stockOf("milk"), 96);
    EXPECT_EQ(stockOf("chai"), -2);  // as a sale after the walk leaves the dish's own count
    EXPECT_EQ(kitchen.store().postedMenuQty(bill.billNo, chai.id), 2);
    EXPECT_TRUE(kitchen.store().indexMaking()) << "the sale made the index at once";
}

}  // namespace
}  // namespace morvane
