// The sentences orders are announced with: the ticket sentence in both languages, the Hindi
// rewrite of the order sentence, and the stored choice of language.
#include "core/audio/spoken_order_text.h"

#include <gtest/gtest.h>

#include "core/audio/order_announce_voice.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

// Each case runs the same lines and place through kdsSpoken twice, once per language, so a
// difference between the two results can only come from the fixed words and the punctuation.
TEST(SpokenOrderText, TheTicketSentenceSpeaksEachNamedLineAndATablePlace) {
    struct Case {
        const char* what;
        QList<SpokenLine> lines;
        QString place;
        QString english, hindi;
    };
    // The quantity decides how a line begins: an empty one counts as 1, "0" leaves just the name,
    // "2.0004" is spoken as 2 and "1.50" loses its last zero. Text that is no number, such as
    // "half", stays as it is. Names and places are trimmed, so " Room 3 " ends as "Room 3."
    const QList<Case> cases = {
        {"two lines at a table", {{"Masala Dosa", "2"}, {"Tea", "1"}}, "Table 5",
         "New order. 2 Masala Dosa, 1 Tea. Table 5.", "नया ऑर्डर। 2 Masala Dosa, 1 Tea। टेबल 5।"},
        {"no items at the counter", {}, "Counter", "New order.", "नया ऑर्डर।"},
        {"a blank name is left out", {{"  ", "3"}, {" Idli ", "1"}}, "QR order", "New order. 1 Idli.",
         "नया ऑर्डर। 1 Idli।"},
        {"an empty quantity is one", {{"Vada", ""}}, "", "New order. 1 Vada.", "नया ऑर्डर। 1 Vada।"},
        {"zero: the name alone", {{"Vada", "0"}}, "", "New order. Vada.", "नया ऑर्डर। Vada।"},
        {"a word is spoken as it is", {{"Lassi", "half"}}, "", "New order. half Lassi.", "नया ऑर्डर। half Lassi।"},
        {"near whole and fractions", {{"Rice", "2.0004"}, {"Dal", "1.50"}}, "", "New order. 2 Rice, 1.5 Dal.",
         "नया ऑर्डर। 2 Rice, 1.5 Dal।"},
        {"only Table is translated", {{"Tea", "1"}}, " Room 3 ", "New order. 1 Tea. Room 3.",
         "नया ऑर्डर। 1 Tea। Room 3।"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kdsSpoken(false, c.lines, c.place), c.english);
        EXPECT_EQ(kdsSpoken(true, c.lines, c.place), c.hindi);
    }
}

// A sentence with a count but no amount, such as "New order. 2 items.", stays wholly in English
// rather than being half translated. The bare "New order." is a case of its own and is translated.
TEST(SpokenOrderText, TheOrderSentenceIsRewrittenInHindiOnlyWhenItHasACountAndAnAmount) {
    struct Case {
        QString text;
        bool hindi;
        QString spoken;
    };
    const QList<Case> cases = {
        {"  New order. G. 3 items. 240 rupees. Table 5.  ", false, "New order. G. 3 items. 240 rupees. Table 5."},
        {"New order. G. 3 items. 240 rupees. Table 5.", true, "नया ऑर्डर। G। 3 आइटम। 240 रुपये। टेबल 5।"},
        {"New order. 1 item. 80.25 rupees.", true, "नया ऑर्डर। 1 आइटम। 80.25 रुपये।"},
        {"4 new orders.", true, "4 नए ऑर्डर।"},
        {"New order.", true, "नया ऑर्डर।"},
        {"New order. 2 items.", true, "New order. 2 items."},
        {"Table 4 is ready", true, "Table 4 is ready"},
        {"   ", true, ""},
        // A guest's name with ". " in it: its first part is the name, the rest is dropped.
        {"New order. Dr. Rao. 2 items. 90 rupees.", true, "नया ऑर्डर। Dr। 2 आइटम। 90 रुपये।"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(spokenOrder(c.text, c.hindi), c.spoken);
    }
}

TEST(SpokenOrderText, TheVoiceIsHindiOnlyForExactlyHi) {
    test::TempShopDatabase database;
    // The voice reaches the settings through this callable, which refers to the local database, so
    // the database is declared first and outlives the voice.
    OrderAnnounceVoice voice([&] { return std::optional(database.settings()); });
    EXPECT_EQ(voice.read(), "en");
    struct Case {
        QString code, stored;
    };
    // "hi" comes first on purpose: "HI" then has to replace a stored "hi" with "en", which a
    // setter that merely ignored unknown codes would fail.
    for (const Case& c : {Case{"hi", "hi"}, Case{"HI", "en"}, Case{"fr", "en"}}) {
        SCOPED_TRACE(c.code.toStdString());
        voice.setLanguage(c.code);
        EXPECT_EQ(voice.language().value(), c.stored);
        EXPECT_EQ(voice.read(), c.stored);
    }
    // A boolean under the key is no language code, so reading it has to give "en" rather than
    // fail.
    database.settings().put(stowbox::Key(OrderAnnounceVoice::kKey), stowbox::Value(true));
    EXPECT_EQ(voice.read(), "en");
}

}  // namespace
}  // namespace morvane
