/*
 * Checks when a notifier calls its listeners: on changed values only, and unharmed by a listener
 * that leaves during the call.
 */
#include "core/utils/value_notifier.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(ValueNotifierTest, TellsListenersOnlyOfRealChanges) {
    ValueNotifier<int> notifier(1);
    int calls = 0;
    notifier.addListener([&] { ++calls; });

    notifier.setValue(1);
    EXPECT_EQ(calls, 0);
    notifier.setValue(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(notifier.value(), 2);
}

TEST(ValueNotifierTest, ListenerRemovingItselfWhileNotifiedIsSafe) {
    ValueNotifier<int> notifier;
    int firstCalls = 0;
    int secondCalls = 0;
    // Declared ahead of the listener, which captures it by reference and reads the id only when
    // called.
    ValueNotifier<int>::ListenerId first = 0;
    first = notifier.addListener([&] {
        ++firstCalls;
        notifier.removeListener(first);
    });
    notifier.addListener([&] { ++secondCalls; });

    // The first change reaches both listeners, the second only the one that stayed.
    notifier.setValue(1);
    notifier.setValue(2);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 2);
}

}  // namespace
}  // namespace morvane
