// The worker's first walk of the recipe documents, held unfinished until the test hands its finds
// over: what a test of a read made while the recipes are still being found after an update stands
// on. A watch hands none over after a long while instead, so that code that waits for the walk on
// the screen thread fails the test (heldTooLong) rather than hang it.
#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include <QString>

#include <functional>

#include "features/recipe/data/recipe_walk_finds.h"
#include "stowbox/box/box.h"

namespace morvane::test {

class HeldRecipeWalk final {
public:
    using Finds = std::shared_ptr<const RecipeWalkFinds>;

    HeldRecipeWalk();
    ~HeldRecipeWalk();
    HeldRecipeWalk(const HeldRecipeWalk&) = delete;
    HeldRecipeWalk& operator=(const HeldRecipeWalk&) = delete;

    std::shared_future<Finds> finds() const { return m_finds; }
    // What the worker's walk finds in the documents as they stand.
    void release(stowbox::LazyBox<stowbox::Value> docs);
    bool heldTooLong() const { return m_heldTooLong; }

private:
    void hand(Finds finds);

    std::promise<Finds> m_walked;
    std::shared_future<Finds> m_finds = m_walked.get_future().share();
    std::promise<void> m_released;
    std::once_flag m_handed;
    std::atomic<bool> m_heldTooLong = false;
    std::thread m_watch;
};

class FakeClock;
class SaleTestShop;

// A restaurant's shop in `folder` as the version before an update leaves it: chai (₹30) made of 1
// sugar and 2 milk, 100 of each in stock, with whatever `before` did there, and without the
// recipe documents' index the update keeps anew.
void keepChaiKitchenOfTheLastVersion(const QString& folder, FakeClock& clock,
                                     const std::function<void(SaleTestShop&)>& before = {});

}  // namespace morvane::test
