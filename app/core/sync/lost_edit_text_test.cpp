// What the counter whose copy lost tells its user: the record, the value of its own that was not
// kept and the one that was.
#include "core/sync/lost_edit_text.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// The cases follow the function's branches: a field that is never compared, a key the kept copy
// lacks (barcode), a switch found by going into flags, a deletion on either side, and 11.0 against
// 11, which count as equal.
TEST(LostEditText, NamesTheFirstValueOfTheUsersOwnThatTheKeptCopyReplaced) {
    const struct {
        const char* name;
        SyncJson mine;
        SyncJson theirs;
        const char* said;
    } cases[] = {
        {"a price, the stock and stamps aside",
         {{"id", "tea"}, {"stock", 4.0}, {"price", 12.0}, {"updated_at_ms", 5}},
         {{"id", "tea"}, {"stock", 9.0}, {"price", 11.0}, {"updated_at_ms", 7}},
         "Tea: your price 12.0 was not kept. Another device saved 11.0."},
        {"a text, and a value the kept copy does not carry",
         {{"barcode", ""}, {"footerText", "Visit again"}},
         {{"footerText", "See you soon"}},
         "Tea: your footer text \"Visit again\" was not kept. Another device saved \"See you soon\"."},
        {"a module switch of the shop's settings",
         {{"flags", {{"inventory", true}, {"gst", true}}}, {"round_off", true}},
         {{"flags", {{"inventory", true}, {"gst", false}}}, {"round_off", true}},
         "Tea: your gst on was not kept. Another device saved off."},
        {"deleted on the other device", {{"price", 12.0}}, {{"id", "tea"}, {"is_deleted", true}},
         "Tea: your change was not kept. Another device deleted it."},
        {"deleted here", {{"id", "tea"}, {"is_deleted", true}}, {{"price", 11.0}},
         "Tea: your deletion was not kept. Another device changed it."},
        {"the same values", {{"price", 11.0}}, {{"price", 11}},
         "Tea: your change was not kept. Another device saved its own."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lostEditText(QStringLiteral("Tea"), &c.mine, c.theirs), QString::fromUtf8(c.said));
    }
    // With no copy of its own to compare, the price of 11.0 is no difference, and the line names
    // no value.
    EXPECT_EQ(lostEditText(QStringLiteral("Tea"), nullptr, {{"price", 11.0}}),
              "Tea: your change was not kept. Another device saved its own.");
}

// A name of 5,063 characters from the server once made a toast of as many.
TEST(LostEditText, TextsFromTheServerAreCutToWhatALineShows) {
    const QString longName(5'063, u'N');
    // Without capitals or underscores label() leaves this whole, so only the cut to 40 characters
    // shortens it.
    const std::string longKey(3'000, 'k');
    const std::string longValue(4'000, 'v');
    const SyncJson mine{{longKey, longValue}};
    // The two differ only in the 4,001st character, a difference neither shortened value can show.
    const SyncJson theirs{{longKey, longValue + "w"}};
    const QString line = lostEditText(longName, &mine, theirs);
    // At the limits the line has 269 characters: 60 for the name, 40 for the field, 62 for each
    // value with its quotes, and 45 of fixed text.
    EXPECT_LE(line.size(), 300);
    // The ellipsis counts towards the limit: 59 letters and the mark make 60.
    EXPECT_TRUE(line.startsWith(QString(kShownNameChars - 1, u'N') + QChar(0x2026) + QStringLiteral(": your k")));
    // The quotes are added after the cut, so the closing one follows the ellipsis.
    EXPECT_TRUE(line.endsWith(QChar(0x2026) + QStringLiteral("\".")));
    EXPECT_LE(lostEditText(longName, nullptr, theirs).size(), 300);
}

}  // namespace
}  // namespace morvane
