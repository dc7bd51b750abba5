// Launch profiles from the command line: which arguments choose one and the names they give.
#include "core/startup/desktop_profile.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Only name() is compared, so a refused argument shows up as the empty name, the same as no option
// at all.
TEST(DesktopProfile, ArgumentsChooseTheProfileOrNone) {
    struct Case {
        const char* name;
        QStringList arguments;
        const char* profile;  // "" for none
    };
    // Built from the constant, so this row and the one with an extra "a" sit on either side of the
    // limit. The expected name is written out as 32 letters, so changing the limit fails the row
    // instead of moving along with it.
    const QString longest(DesktopProfile::kMaxNameLength, QLatin1Char('a'));
    const Case cases[] = {
        {"plain name", {"MorvanePOS", "--profile", "north"}, "north"},
        {"blanks around", {"MorvanePOS", "--profile", " counter-2 "}, "counter-2"},
        {"every allowed character", {"--profile", "Aa0_-z"}, "Aa0_-z"},
        {"32 characters", {"--profile", longest}, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {"first occurrence counts", {"--profile", "a", "--profile", "b"}, "a"},
        {"no option", {"MorvanePOS", "north"}, ""},
        {"option alone", {"MorvanePOS", "--profile"}, ""},
        {"33 characters", {"--profile", longest + QLatin1Char('a')}, ""},
        {"blank inside", {"--profile", "north east"}, ""},
        {"dot", {"--profile", "north.1"}, ""},
        {"path", {"--profile", "../north"}, ""},
        {"only blanks", {"--profile", "   "}, ""},
        {"non-ASCII letter", {"--profile", "nörth"}, ""},
        {"bad first, good later", {"--profile", "a b", "--profile", "b"}, ""},
    };
    for (const Case& c : cases) {
        // All rows share one EXPECT line, so a failure needs the row's name to tell which
        // arguments caused it.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DesktopProfile::readArgs(c.arguments).name(), QString::fromUtf8(c.profile));
    }
}

// The folder uses the prefix "morvane_" and the keys use "p_", so both are checked for the same
// profile.
TEST(DesktopProfile, AProfileMovesTheFolderAndPrefixesEverySecureKey) {
    const DesktopProfile north = DesktopProfile::readArgs({"--profile", "north"});
    EXPECT_EQ(north.stowboxSubDir(), QStringLiteral("morvane_north"));
    EXPECT_EQ(north.secureKey(QStringLiteral("stowbox_ledger_key_v1")), QStringLiteral("p_north_stowbox_ledger_key_v1"));
    EXPECT_EQ(north.secureKey(QStringLiteral("stowbox_enc_bills")), QStringLiteral("p_north_stowbox_enc_bills"));

    // The blanks are trimmed before the name is stored, so they reach neither the folder nor the
    // keys, while the hyphen stays as typed.
    const DesktopProfile counter = DesktopProfile::readArgs({"--profile", " counter-2 "});
    EXPECT_EQ(counter.stowboxSubDir(), QStringLiteral("morvane_counter-2"));
    EXPECT_EQ(counter.secureKey(QStringLiteral("auth_token")), QStringLiteral("p_counter-2_auth_token"));
}

TEST(DesktopProfile, WithoutAProfileTheFolderAndKeysStayAsTheyAre) {
    // The blank inside the name gets it refused, so this also shows that a refused name leaves
    // folder and keys exactly as a start without the option does.
    const DesktopProfile none = DesktopProfile::readArgs({"--profile", "north east"});
    EXPECT_FALSE(none.isActive());
    EXPECT_EQ(none.stowboxSubDir(), std::nullopt);
    EXPECT_EQ(none.secureKey(QStringLiteral("stowbox_ledger_key_v1")), QStringLiteral("stowbox_ledger_key_v1"));
}

}  // namespace
}  // namespace morvane
