// Fast-entry key sets: defaults and their keypad twins, swaps, per-type sets, the stored document
// and what a damaged one or a failed write leaves.
#include "features/billing/domain/fast_entry_keys.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "core/utils/json_text.h"
#include "stowbox/stowbox_error.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using stowbox::Value;

// The members are built in declaration order, so the box exists before m_keys takes it. The lambda
// reads m_type on each call, so a test changes the business type just by assigning m_type.
class FastEntryKeysTest : public ::testing::Test {
protected:
    void store(const char* json) { m_settings.put("fast_entry_keys_v1", Value(std::string(json))); }
    // Needs a value under the key: the optional is dereferenced without a check, so call it only
    // after store() or an assign that succeeded.
    nlohmann::ordered_json stored() const {
        const std::optional<Value> value = m_settings.get("fast_entry_keys_v1");
        return readJsonText(QString::fromStdString(value->as<std::string>())).value();
    }

    test::TempStowbox m_stowbox;
    stowbox::Box<Value> m_settings = m_stowbox.box("settings");
    QString m_type = QStringLiteral("grocery");
    FastEntryKeys m_keys{m_settings, [this] { return m_type; }};
};

TEST_F(FastEntryKeysTest, DefaultsAndTheirKeypadTwins) {
    EXPECT_EQ(m_keys.keyFor(FastEntryAction::search), keys::functionKey(1));
    EXPECT_EQ(m_keys.keyFor(FastEntryAction::print), keys::functionKey(8));
    EXPECT_EQ(m_keys.keyFor(FastEntryAction::back), keys::kEscape);
    EXPECT_EQ(m_keys.keyFor(FastEntryAction::add), keys::kEnter);
    EXPECT_TRUE(m_keys.matches(keys::kNumpadEnter, FastEntryAction::add));
    // All three keys reach one action while qtyUp still has its default key; the next test shows
    // that this ends once qtyUp is assigned.
    for (const LogicalKey key : {keys::kPlus, keys::kNumpadAdd, keys::kEqual}) {
        EXPECT_TRUE(m_keys.matches(key, FastEntryAction::qtyUp));
    }
    EXPECT_TRUE(m_keys.matches(keys::kNumpadSubtract, FastEntryAction::qtyDown));
    EXPECT_FALSE(m_keys.matches(keys::kNumpadAdd, FastEntryAction::qtyDown));
    EXPECT_EQ(fastEntryActionLabel(FastEntryAction::kot), QStringLiteral("KOT / Send to kitchen"));
}

TEST_F(FastEntryKeysTest, AssigningATakenKeySwapsAndEndsTheTwinsOfTheOldKey) {
    // F2 belongs to table, so search takes it and table receives F1, the key search gives up.
    m_keys.assign(FastEntryAction::search, keys::functionKey(2));
    EXPECT_EQ(m_keys.keyFor(FastEntryAction::search), keys::functionKey(2));
    EXPECT_EQ(m_keys.keyFor(FastEntryAction::table), keys::functionKey(1));

    // "=" worked for qtyUp before, but only as a twin of the default "+". Once it is the assigned
    // key, "+" and keypad add no longer match.
    m_keys.assign(FastEntryAction::qtyUp, keys::kEqual);
    EXPECT_TRUE(m_keys.matches(keys::kEqual, FastEntryAction::qtyUp));
    EXPECT_FALSE(m_keys.matches(keys::kPlus, FastEntryAction::qtyUp));
    EXPECT_FALSE(m_keys.matches(keys::kNumpadAdd, FastEntryAction::qtyUp));
    // "=" was no other action's own key, so there is no swap partner to receive the "+" that qtyUp
    // gives up.
    for (int i = 0; i < kFastEntryActionCount; ++i) {
        EXPECT_NE(m_keys.keyFor(static_cast<FastEntryAction>(i)), keys::kPlus);  // "+" is bound to nothing
    }

    const nlohmann::ordered_json grocery = stored().at("grocery");
    // The whole set is written, not just the three actions whose keys changed.
    EXPECT_EQ(grocery.size(), 13u);
    // Function key n has the id 0x100000800 + n, so search holds F2 here and table F1. The 61
    // below is the character code of "=".
    EXPECT_EQ(grocery.at("search"), 0x100000802u);
    EXPECT_EQ(grocery.at("table"), 0x100000801u);
    EXPECT_EQ(grocery.at("qtyUp"), 61u);
    // One step per assign: the swap moved two keys but counts once.
    EXPECT_EQ(m_keys.listenable().value(), 2);
}

TEST_F(FastEntryKeysTest, EachBusinessTypeHasItsOwnSet) {
    m_keys.assign(FastEntryAction::hold, keys::functionKey(9));
    // From here the same m_keys answers for another type, whose hold key is still the default F5
    // although grocery's is now F9.
    m_type = QStringLiteral("restaurant");
    EXPECT_EQ(m_keys.keyFor(FastEntryAction::hold), keys::functionKey(5));

    m_keys.assign(FastEntryAction::kot, keys::functionKey(10));
    // Resets the current type only: restaurant's kot goes back to F6 while grocery keeps its F9
    // for hold. The default set is stored, not erased, so kot can be read from the document below.
    m_keys.reset();
    EXPECT_EQ(m_keys.keyFor(FastEntryAction::kot), keys::functionKey(6));

    const nlohmann::ordered_json json = stored();
    EXPECT_EQ(json.begin().key(), "grocery");  // in the order the types were first stored
    EXPECT_EQ(json.at("grocery").at("hold"), 0x100000809u);
    EXPECT_EQ(json.at("restaurant").at("kot"), 0x100000806u);
    m_type = QStringLiteral("grocery");
    EXPECT_EQ(m_keys.keyFor(FastEntryAction::hold), keys::functionKey(9));
}

TEST_F(FastEntryKeysTest, StoredSetsLoadOnceAndToleratePartsThatCannotBeRead) {
    // One usable id (4294969348 is 0x100000804, F4), a real, a text and an id of no known key,
    // beside two types whose entries are not objects. Each bad part falls back alone, without
    // spoiling the rest of the set.
    store(R"({"grocery": {"search": 4294969348, "add": 43.0, "back": "F2", "remove": 77777},
              "cafe": [1, 2], "general": 5})");
    EXPECT_EQ(m_keys.keyFor(FastEntryAction::search).id, 4294969348u);
    EXPECT_EQ(m_keys.keyFor(FastEntryAction::add), keys::kEnter);  // a real is no key id
    EXPECT_EQ(m_keys.keyFor(FastEntryAction::back), keys::kEscape);
    // An id that no key has still matches an event that carries it.
    EXPECT_TRUE(m_keys.matches(LogicalKey{77777}, FastEntryAction::remove));

    // Changes the box behind the back of m_keys, which goes on answering from the set it has in
    // memory.
    store("{}");  // read only once per process
    EXPECT_EQ(m_keys.keyFor(FastEntryAction::search).id, 4294969348u);

    // The write comes from memory, so it replaces the "{}" just stored with the grocery set loaded
    // earlier.
    m_keys.assign(FastEntryAction::payment, keys::functionKey(12));
    const nlohmann::ordered_json json = stored();
    EXPECT_EQ(json.size(), 1u);  // unreadable entries are not written back
    // The loaded document named four actions; the others are filled in with their defaults when
    // the set is written.
    EXPECT_EQ(json.at("grocery").size(), 13u);
    // The default Enter is written as an integer id in place of the 43.0 that could not be used.
    EXPECT_EQ(json.at("grocery").at("add"), 0x10000000Du);
}

TEST(FastEntryKeys, MalformedStoredValueGivesDefaults) {
    for (const char* text : {"", "not json", "[1]", "\"grocery\""}) {
        SCOPED_TRACE(text);
        // Each text needs its own box and its own FastEntryKeys, since an object reads the stored
        // value only once. The value is put before the first lookup for the same reason.
        test::TempStowbox stowbox;
        stowbox::Box<Value> settings = stowbox.box("settings");
        settings.put("fast_entry_keys_v1", Value(std::string(text)));
        FastEntryKeys fresh(settings, [] { return QStringLiteral("grocery"); });
        EXPECT_EQ(fresh.keyFor(FastEntryAction::search), keys::functionKey(1));
    }
}

TEST_F(FastEntryKeysTest, AFailedWriteKeepsTheKeyForThisRunAndReportsTheError) {
    // The lookup has to come before close(), so that the set is in memory and the failure below is
    // that of the write alone.
    EXPECT_EQ(m_keys.keyFor(FastEntryAction::discount), keys::functionKey(4));  // loads
    m_settings.close();

    // The new key is in memory before the write throws, so the lookup below finds F11. Listeners
    // are not notified, and the count stays 0.
    EXPECT_THROW(m_keys.assign(FastEntryAction::discount, keys::functionKey(11)), stowbox::StowboxError);
    EXPECT_EQ(m_keys.keyFor(FastEntryAction::discount), keys::functionKey(11));
    EXPECT_EQ(m_keys.listenable().value(), 0);
}

}  // namespace
}  // namespace morvane
