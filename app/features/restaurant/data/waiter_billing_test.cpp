// The waiters' billing switch: on unless a stored boolean turns it off; pulled values only count
// when they are booleans that change it.
#include "features/restaurant/data/waiter_billing.h"

#include <gtest/gtest.h>

#include "stowbox/testing/value_printers.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using stowbox::Value;

// Covers what leaves the switch on: no value, the text "false", the number 0, an empty Value and
// true. The boolean false turns it off, and then for waiters alone among the roles tried.
TEST(WaiterBillingTest, OnlyAStoredFalseTurnsItOff) {
    test::TempStowbox stowbox;
    stowbox::Box<Value> settings = stowbox.box("settings");
    EXPECT_TRUE(WaiterBilling::enabled(settings));
    for (const Value& stored : {Value("false"), Value(0), Value(), Value(true)}) {
        SCOPED_TRACE(stored.toString());
        // Overwrites the same key, so each round reads only its own value.
        settings.put(WaiterBilling::kKey, stored);
        EXPECT_TRUE(WaiterBilling::enabled(settings));
    }
    settings.put(WaiterBilling::kKey, false);
    EXPECT_FALSE(WaiterBilling::enabled(settings));
    EXPECT_FALSE(WaiterBilling::waiterCanBill(settings, StaffRole::waiter));
    for (StaffRole role : {StaffRole::cashier, StaffRole::manager, StaffRole::kitchen})
        EXPECT_TRUE(WaiterBilling::waiterCanBill(settings, role));
}

// Runs on a fresh box, where the missing value counts as on. The pulled true is thus refused for
// changing nothing, while "false" and 0 are refused for their kind; the boolean false passes both
// tests and is stored.
TEST(WaiterBillingTest, APulledValueCountsOnlyAsABooleanThatChangesTheSwitch) {
    test::TempStowbox stowbox;
    stowbox::Box<Value> settings = stowbox.box("settings");
    for (const nlohmann::ordered_json& pulled : {nlohmann::ordered_json("false"), nlohmann::ordered_json(0),
                                                 nlohmann::ordered_json(true)}) {
        SCOPED_TRACE(pulled.dump());
        EXPECT_FALSE(WaiterBilling::applyRemote(settings, pulled));
        EXPECT_FALSE(settings.containsKey(WaiterBilling::kKey));  // nothing written
    }
    EXPECT_TRUE(WaiterBilling::applyRemote(settings, false));
    EXPECT_FALSE(WaiterBilling::enabled(settings));
}

}  // namespace
}  // namespace morvane
