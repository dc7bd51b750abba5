// The counter's and the checkout's keys: the defaults and their labels, a rebind that swaps
// within its group only, and a stored document read action by action.
#include "core/billing/pos_shortcut_keys.h"

#include <gtest/gtest.h>

#include "core/utils/json_text.h"
#include "tests/support/temp_stowbox.h"

#include <nlohmann/json.hpp>

namespace morvane {
namespace {

using Action = PosShortcutAction;

// Each test gets its own temporary store, and all key objects made in one test share its
// "settings" box. A second object therefore sees what the first one wrote, which is how the tests
// tell a stored binding from one held only in memory.
class PosShortcutKeysTest : public ::testing::Test {
protected:
    // The class cannot be copied; returning the new object directly builds it in the caller's
    // variable, so no copy is needed.
    PosShortcutKeys fresh() { return PosShortcutKeys(settings); }
    // Must run before the first lookup on a key object, since the bindings are read once and a
    // later write to the box goes unnoticed.
    void store(const std::string& text) { settings.put("pos_shortcut_keys_v1", stowbox::Value(text)); }

    // Declared before `settings`, because members are initialised in this order and the box is
    // opened from this store.
    test::TempStowbox stowbox;
    stowbox::Box<stowbox::Value> settings = stowbox.box("settings");
};

TEST_F(PosShortcutKeysTest, TheDefaultKeysAndTheirLabels) {
    PosShortcutKeys keys = fresh();
    // All fourteen actions are listed. F2, F4, F6, F8, F12 and Esc each appear twice, once per
    // group, which is allowed because a key need only be unique within its group.
    const std::pair<Action, const char*> rows[] = {
        {Action::search, "F2"},   {Action::qty, "F3"},      {Action::hold, "F4"},     {Action::clear, "F6"},
        {Action::checkout, "F8"}, {Action::charge, "F12"},  {Action::print, "F9"},    {Action::clearSearch, "Esc"},
        {Action::cash, "F2"},     {Action::phonePay, "F4"}, {Action::card, "F6"},     {Action::payLater, "F8"},
        {Action::saveBill, "F12"}, {Action::back, "Esc"},
    };
    for (const auto& [action, label] : rows) {
        SCOPED_TRACE(posShortcutActionName(action).toStdString());
        EXPECT_EQ(keys.labelFor(action), QString::fromLatin1(label));
    }
    EXPECT_EQ(keys.keyFor(Action::saveBill).id, 4294969356u) << "the id stored for F12";
    EXPECT_EQ(PosShortcutKeys::labelOf({'q'}), QStringLiteral("Q"));
    // A name before `::` is looked up among namespaces and types only, so the local variable
    // `keys` does not hide the namespace `keys`.
    EXPECT_EQ(PosShortcutKeys::labelOf(keys::kNumpadEnter), QStringLiteral("Enter"));
    EXPECT_EQ(PosShortcutKeys::labelOf({' '}), QStringLiteral("Space"));
    EXPECT_TRUE(PosShortcutKeys::isModifier({0x200000102}));
    EXPECT_FALSE(PosShortcutKeys::isModifier(keys::functionKey(2)));
}

TEST_F(PosShortcutKeysTest, ARebindSwapsWithinItsGroupAndIsStoredWhole) {
    struct Case {
        const char* name;
        Action action;
        int functionKey;
        std::vector<std::pair<Action, const char*>> expected;
    };
    // In the first row search takes F4 from hold, and hold gets search's old F2. PhonePay and cash
    // also sit on F4 and F2 but belong to the checkout, so they must not move.
    const Case cases[] = {
        {"a counter key held by a neighbour", Action::search, 4,
         {{Action::search, "F4"}, {Action::hold, "F2"}, {Action::phonePay, "F4"}, {Action::cash, "F2"}}},
        {"a checkout key held by a neighbour", Action::card, 2, {{Action::card, "F2"}, {Action::cash, "F6"}}},
        {"the key it has", Action::saveBill, 12, {{Action::saveBill, "F12"}, {Action::charge, "F12"}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Puts every row back on the defaults, so that one row's swap does not become the next
        // row's starting point.
        settings.clear();
        PosShortcutKeys keys = fresh();
        const int before = keys.listenable().value();
        keys.assign(row.action, keys::functionKey(row.functionKey));
        // Holds for the last row too: assigning the key an action already has still counts as a
        // change.
        EXPECT_EQ(keys.listenable().value(), before + 1);
        // Loads from the box, so its labels show what was written, not what `keys` remembers.
        PosShortcutKeys reread = fresh();
        for (const auto& [action, label] : row.expected) {
            EXPECT_EQ(keys.labelFor(action), QString::fromLatin1(label));
            EXPECT_EQ(reread.labelFor(action), QString::fromLatin1(label)) << "as stored";
        }
        const auto stored = readJsonText(QString::fromStdString(settings.get("pos_shortcut_keys_v1")->as<std::string>()));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->size(), 14u);
        // The document keeps the order of the actions; sorted by name it would begin with "back".
        EXPECT_EQ(stored->begin().key(), "search");
    }
    PosShortcutKeys keys = fresh();
    keys.reset();
    EXPECT_EQ(fresh().labelFor(Action::cash), QStringLiteral("F2"));
}

TEST_F(PosShortcutKeysTest, AStoredDocumentIsReadActionByAction) {
    struct Case {
        const char* name;
        std::string stored;
        const char* cash;
        const char* back;
    };
    // The second row holds the same number as the first, but written with a fraction, and is
    // refused for that alone. In the last row 113 is the code of the letter q, shown in upper
    // case.
    const Case cases[] = {
        {"only cash", R"({"cash":4294969353})", "F9", "Esc"},
        {"a fraction and a text are no keys", R"({"cash":4294969353.0,"back":"x"})", "F2", "Esc"},
        {"not an object", R"([1,2])", "F2", "Esc"},
        {"not JSON", "F9", "F2", "Esc"},
        {"a letter", R"({"back":113})", "F2", "Q"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        store(row.stored);
        PosShortcutKeys keys = fresh();
        EXPECT_EQ(keys.labelFor(Action::cash), QString::fromLatin1(row.cash));
        EXPECT_EQ(keys.labelFor(Action::back), QString::fromLatin1(row.back));
        // No row names search, so it must stay on its default whatever happens to the entries
        // beside it.
        EXPECT_EQ(keys.labelFor(Action::search), QStringLiteral("F2"));
    }
}

}  // namespace
}  // namespace morvane
