// Box events reach the listeners in order, also while a listener adds listeners or closes the notifier.
#include "stowbox/box/change_notifier.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace stowbox {
namespace {

BoxEvent eventOf(const char* key) {
    return BoxEvent{key, Value(1)};
}

// The listener that adds another runs on; the one it added hears the next event, not this one.
TEST(ChangeNotifierTest, AListenerAddedWhileAnEventIsSentHearsOnlyLaterEvents) {
    ChangeNotifier notifier;
    std::vector<std::string> heard;
    // Enough additions to make any list that moves its elements on growth move the running one.
    auto tag = std::make_shared<std::string>("first");
    notifier.listen([&, tag](const BoxEvent& event) {
        if (heard.empty())
            for (int i = 0; i < 100; ++i)
                notifier.listen([&, i](const BoxEvent& later) {
                    if (i == 0) heard.push_back("added:" + later.key.asText());
                });
        heard.push_back(*tag + ":" + event.key.asText());
    });
    notifier.notify(eventOf("a"));
    notifier.notify(eventOf("b"));
    EXPECT_EQ(heard, (std::vector<std::string>{"first:a", "first:b", "added:b"}));
}

// The running listener's captures must live until it returns; the ones after it hear nothing.
TEST(ChangeNotifierTest, AListenerThatClosesTheNotifierEndsTheEventAndAllLaterOnes) {
    ChangeNotifier notifier;
    std::vector<std::string> heard;
    auto tag = std::make_shared<std::string>("closing");
    notifier.listen([&, tag](const BoxEvent& event) {
        notifier.close();
        heard.push_back(*tag + ":" + event.key.asText());
    });
    notifier.listen([&](const BoxEvent& event) { heard.push_back("second:" + event.key.asText()); });
    notifier.notify(eventOf("a"));
    notifier.notify(eventOf("b"));
    notifier.listen([&](const BoxEvent&) { heard.push_back("after close"); });
    notifier.notify(eventOf("c"));
    EXPECT_EQ(heard, (std::vector<std::string>{"closing:a"}));
    EXPECT_TRUE(notifier.isClosed());
    EXPECT_FALSE(notifier.hasListeners());
}

TEST(ChangeNotifierTest, AnEventSentFromAListenerReachesEveryListenerBeforeTheOuterOneGoesOn) {
    ChangeNotifier notifier;
    std::vector<std::string> heard;
    notifier.listen([&](const BoxEvent& event) {
        heard.push_back("1:" + event.key.asText());
        if (event.key.asText() == "outer") notifier.notify(eventOf("inner"));
    });
    notifier.listen([&](const BoxEvent& event) { heard.push_back("2:" + event.key.asText()); });
    notifier.notify(eventOf("outer"));
    EXPECT_EQ(heard, (std::vector<std::string>{"1:outer", "1:inner", "2:inner", "2:outer"}));
}

// A sender asks `hears` before it copies a value into an event: a listener that names its keys
// must neither be called for the others nor make a sender believe someone hears them.
TEST(ChangeNotifierTest, AListenerThatNamesItsKeysHearsOnlyThoseAndTheSenderKnowsIt) {
    ChangeNotifier notifier;
    std::vector<std::string> heard;
    notifier.listen([&](const BoxEvent& event) { heard.push_back("counts:" + event.key.asText()); },
                    [](const Key& key) { return key.isText() && key.asText().starts_with("count:"); });
    struct Case {
        const char* key;
        bool heard;
    };
    for (const Case& c : {Case{"count:1", true}, Case{"chunk:7", false}, Case{"count:2", true}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(notifier.hears(Key(c.key)), c.heard);
        notifier.notify(eventOf(c.key));
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"counts:count:1", "counts:count:2"}));

    // One listener of every key makes every key heard, and the named one still hears only its own.
    notifier.listen([&](const BoxEvent& event) { heard.push_back("all:" + event.key.asText()); });
    EXPECT_TRUE(notifier.hears(Key("chunk:7")));
    heard.clear();
    notifier.notify(eventOf("chunk:7"));
    EXPECT_EQ(heard, (std::vector<std::string>{"all:chunk:7"}));
}

}  // namespace
}  // namespace stowbox
