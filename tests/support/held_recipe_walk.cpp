/*
 * Feeds waiting readers of a shared future from one hand-over: release() walks the documents and
 * hands over its finds, while the watch thread after twenty seconds, or the destructor, hands over
 * null. Whichever comes first decides what the readers get. A separate helper builds a stocked
 * chai shop on disk, then empties its recipe index.
 */
#include "tests/support/held_recipe_walk.h"

#include <chrono>
#include <utility>

#include "features/recipe/data/recipe_doc_index.h"
#include "stowbox/box/lazy_box_impl.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recipe_test_kitchen.h"
#include "tests/support/sale_test_shop.h"

namespace morvane::test {

// The watch is declared last, so everything its thread touches through this already exists when it
// starts.
HeldRecipeWalk::HeldRecipeWalk()
    : m_watch([this, released = m_released.get_future()] {
          if (released.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
              m_heldTooLong = true;
              hand(nullptr);
          }
      }) {}

HeldRecipeWalk::~HeldRecipeWalk() {
    hand(nullptr);
    m_watch.join();
}

void HeldRecipeWalk::release(stowbox::LazyBox<stowbox::Value> docs) {
    auto found = std::make_shared<RecipeWalkFinds>();
    docs.impl()->places().visitFrames([&](const stowbox::KeyPlace& place, stowbox::Key&& key, stowbox::Value&& value) {
        found->take(place, key, value);
        return true;
    });
    hand(std::move(found));
}

void HeldRecipeWalk::hand(Finds finds) {
    // A promise takes one value and throws on a second, so later calls do nothing.
    std::call_once(m_handed, [&] {
        m_walked.set_value(std::move(finds));
        m_released.set_value();
    });
}

void keepChaiKitchenOfTheLastVersion(const QString& folder, FakeClock& clock,
                                     const std::function<void(SaleTestShop&)>& before) {
    {
        RecipeTestKitchen kitchen{clock};
        SaleTestShop shop{folder, nullptr, [&](TempStowbox& box, StockTestShop& stock) { kitchen.open(box, stock); }};
        shop.stored(QStringLiteral("chai"), 0, 30);
        shop.stored(QStringLiteral("sugar"), 100);
        shop.stored(QStringLiteral("milk"), 100);
        kitchen.addRecipe(QStringLiteral("r-chai"), QStringLiteral("chai"),
                          {{.ingredientId = "sugar", .quantity = 1, .unit = "pcs"},
                           {.ingredientId = "milk", .quantity = 2, .unit = "pcs"}});
        if (before) before(shop);
    }
    // The block above has closed the shop, so the folder is opened afresh here.
    TempStowbox disk(folder);
    disk.lazyBox(RecipeDocIndex::kBoxName).clear();
}

}  // namespace morvane::test
