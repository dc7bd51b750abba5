// The waiters' billing switch: on unless a stored boolean turns it off.
#include "features/restaurant/data/waiter_billing.h"

#include <gtest/gtest.h>

#include "stowbox/testing/value_printers.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using stowbox::Value;

TEST(WaiterBillingTest, OnlyAStoredFalseTurnsItOff) {
    test::TempStowbox stowbox;
    stowbox::Box<Value> settings = stowbox.box("settings");
    EXPECT_TRUE(WaiterBilling::enabled(settings));
    for (const Value& stored : {Value("false"), Value(0), Value(), Value(true)}) {
        SCOPED_TRACE(stored.toString());
        settings.put(WaiterBilling::kKey, stored);
        EXPECT_TRUE(WaiterBilling::enabled(settings));
    }
    settings.put(WaiterBilling::kKey, false);
    EXPECT_FALSE(WaiterBilling::enabled(settings));
}

}  // namespace
}  // namespace morvane
