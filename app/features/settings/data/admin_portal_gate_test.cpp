// The admin portal's unlock as the start reads it back: only the bool true opens it, and the
// notifier never runs ahead of what is stored.
#include "features/settings/data/admin_portal_gate.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

using stowbox::Value;

TEST(AdminPortalGate, OnlyAStoredTrueOpensThePortalAtTheNextStart) {
    const struct {
        const char* name;
        std::optional<Value> stored;
        bool unlocked;
    } cases[] = {
        {"nothing stored", std::nullopt, false},
        {"true", Value(true), true},
        {"false", Value(false), false},
        {"the text true", Value("true"), false},
        {"the number 1", Value(std::int64_t{1}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempShopDatabase database;
        if (c.stored) database.settings().put(AdminPortalGate::kKey, *c.stored);
        // Starts the notifier at the opposite of the expected state, so the check below holds only
        // if load() really sets it: for "the number 1" it starts true and must end false.
        AdminPortalGate::listenable().setValue(!c.unlocked);
        AdminPortalGate::load();
        EXPECT_EQ(AdminPortalGate::isUnlocked(), c.unlocked);
        EXPECT_EQ(AdminPortalGate::listenable().value(), c.unlocked);
    }
}

TEST(AdminPortalGate, ListenersHearOfTheUnlockOnlyOnceItIsStored) {
    test::TempShopDatabase database;
    // Brings the process-wide notifier to what this database holds, whatever an earlier test left
    // in it.
    AdminPortalGate::load();
    std::optional<bool> storedWhenTold;
    // Reads the store from inside the callback, so the optional records what was stored at the
    // moment of telling and stays empty if no call comes.
    const auto id =
        AdminPortalGate::listenable().addListener([&] { storedWhenTold = AdminPortalGate::isUnlocked(); });
    AdminPortalGate::unlock();
    EXPECT_EQ(storedWhenTold, std::optional<bool>(true));
    AdminPortalGate::lockAndClear();
    EXPECT_EQ(storedWhenTold, std::optional<bool>(false));
    EXPECT_FALSE(database.settings().containsKey(AdminPortalGate::kKey));
    // The listener refers to a local variable while the notifier outlives the test, so it has to
    // go before the test returns.
    AdminPortalGate::listenable().removeListener(id);
}

}  // namespace
}  // namespace morvane
