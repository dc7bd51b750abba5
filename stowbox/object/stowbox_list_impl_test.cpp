// Object lists: resolving against their box, filtering members that left it, and changes.
#include "stowbox/object/stowbox_list_impl.h"

#include <gtest/gtest.h>

#include <string>

#include "stowbox/box/box.h"
#include "stowbox/object/stowbox_object.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/testing/error_message.h"
#include "stowbox/testing/test_engine.h"

namespace stowbox {
namespace {

// Drives lists of Item objects through a real in-memory engine: a test opens the box "items",
// builds a list from keys and compares the members' names with what should remain. Because
// resolving happens on first use, the moment at which a test first touches the members matters:
// box changes made after it test the filtering, and a box opened after the list was made tests
// late resolving.
struct Item final : StowboxObject {
    explicit Item(std::string n) : name(std::move(n)) {}
    std::string name;
};

using testing::messageOf;

class StowboxListImplTest : public ::testing::Test {
protected:
    // Opening is left to each test, so that a list can exist before its box does. Each item's name
    // equals its key, which lets names() show which keys were resolved.
    void openItems() {
        m_items.emplace(m_engine.openBox("items", nullptr, typeid(Item)));
        for (const char* key : {"a", "b", "c"}) m_items->put(key, std::make_shared<Item>(key));
    }
    // The list has to be owned by a shared pointer, as resolving calls shared_from_this().
    std::shared_ptr<StowboxListImpl> list(std::vector<Key> keys) {
        return std::make_shared<StowboxListImpl>(m_engine, "items", std::move(keys));
    }
    static std::vector<std::string> names(StowboxListImpl& list) {
        std::vector<std::string> names;
        for (const auto& member : list) names.push_back(static_cast<Item&>(*member).name);
        return names;
    }

    testing::TestEngine m_engine;
    // Declared after the engine, so the box handle is destroyed before it.
    std::optional<Box<Item>> m_items;
};

TEST_F(StowboxListImplTest, AListOfABoxThatIsNotOpenFailsOnFirstUseAndResolvesOnceItIs) {
    auto members = list({"c", "gone", "a"});
    EXPECT_EQ(messageOf([&] { members->size(); }),
              "To use this list, you have to open the box \"items\" first.");
    // The failed use threw before any members were set, so the keys are still those read, "gone"
    // included.
    EXPECT_EQ(members->keys(), (std::vector<Key>{"c", "gone", "a"}));
    openItems();
    EXPECT_EQ(names(*members), (std::vector<std::string>{"c", "a"}))
        << "keys the box no longer holds are skipped";
    EXPECT_EQ(members->keys(), (std::vector<Key>{"c", "a"}));
    EXPECT_EQ(members->box(), m_items->impl());
}

TEST_F(StowboxListImplTest, AListOfALazyBoxIsRefused) {
    m_engine.openLazyBox("items");
    EXPECT_EQ(messageOf([&] { list({"a"})->box(); }),
              "The box \"items\" is a lazy box. You can only use StowboxLists with normal boxes.");
}

TEST_F(StowboxListImplTest, MembersThatLeaveTheBoxDropOutOfAResolvedList) {
    openItems();
    auto members = list({"a", "b", "c"});
    // Resolves the list now; otherwise the deletions below would merely be missing keys at first
    // use.
    ASSERT_EQ(members->size(), 3u);
    m_items->deleteKey("b");
    // Overwriting with a new object detaches the member as well.
    m_items->put("c", std::make_shared<Item>("c2"));
    // "c2" sits under key "c" but was never linked to this list, so it does not take the old
    // member's place.
    EXPECT_EQ(names(*members), std::vector<std::string>{"a"});
    EXPECT_EQ(members->keys(), std::vector<Key>{"a"});
}

TEST_F(StowboxListImplTest, NewMembersMustBeStoredInTheListsBox) {
    openItems();
    auto members = list({"a"});
    const std::string refused = "StowboxObjects needs to be in the box \"items\".";
    auto free = std::make_shared<Item>("free");
    EXPECT_EQ(messageOf([&] { members->add(free); }), refused);
    EXPECT_EQ(messageOf([&] { members->set(0, free); }), refused);
    // "b" passes the check and is linked before `free` is refused, yet the insertion comes after
    // the whole loop.
    EXPECT_EQ(messageOf([&] { members->addAll({m_items->get("b"), free}); }), refused);
    EXPECT_EQ(names(*members), std::vector<std::string>{"a"}) << "a refused addAll appends nothing";

    members->add(m_items->get("c"));
    members->addAll({m_items->get("b"), m_items->get("a")});
    // The same object may take several places: "a" is both first and last.
    EXPECT_EQ(names(*members), (std::vector<std::string>{"a", "c", "b", "a"}));
}

TEST_F(StowboxListImplTest, ReplacedAndCutMembersNoLongerBelongToTheList) {
    openItems();
    auto members = list({"a", "b", "c"});
    const auto a = m_items->get("a");
    // Now "b" fills two places and has two links, while "a" has lost its only one.
    members->set(0, m_items->get("b"));
    EXPECT_EQ(names(*members), (std::vector<std::string>{"b", "b", "c"}));
    EXPECT_FALSE(a->isLinkedTo(*members));
    // Cuts places 1 and 2: "b" goes from two links to one and "c" from one to none.
    members->setLength(1);
    EXPECT_EQ(names(*members), std::vector<std::string>{"b"});
    EXPECT_TRUE(m_items->get("b")->isLinkedTo(*members)) << "b is still a member once";
    EXPECT_FALSE(m_items->get("c")->isLinkedTo(*members));
    EXPECT_THROW(members->setLength(2), std::length_error);
}

}  // namespace
}  // namespace stowbox
