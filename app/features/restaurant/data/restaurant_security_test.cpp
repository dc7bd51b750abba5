// The manager PIN: kept only as a salted slow digest, carried over from the plain text of earlier
// versions, and limited in how many wrong PINs it takes.
#include "features/restaurant/data/restaurant_security.h"

#include <gtest/gtest.h>

#include "core/data/stored_fields.h"
#include "core/sync/setting_reads.h"

#include <QCryptographicHash>
#include "tests/support/fake_clock.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

class RestaurantSecurityTest : public ::testing::Test {
protected:
    QString stored(const char* key) { return settingText(settings.get(key)); }

    test::TempStowbox stowbox;
    stowbox::Box<stowbox::Value> settings = stowbox.box("settings");
    test::FakeClock clock;
    RestaurantSecurity security{settings, clock, 10};  // few rounds: the tests check rules, not cost
};

TEST_F(RestaurantSecurityTest, APinIsKeptOnlyAsASaltedDigestAndMatchesTrimmed) {
    EXPECT_FALSE(security.hasPin());
    EXPECT_EQ(security.verify("4321"), PinCheck::wrong);  // no PIN, no approval
    EXPECT_EQ(security.setPin(" 12 "), std::unexpected(QStringLiteral("PIN must be at least 4 digits")));
    ASSERT_TRUE(security.setPin(" 4321 "));
    const QString first = stored(RestaurantSecurity::kHashKey);
    // The scheme, the rounds, a salt and a digest, none of them the PIN: the hex of a random salt
    // or digest may hold "4321" by chance, about once in 700 runs, so no part may be it whole.
    const QStringList parts = first.split(u'$');
    ASSERT_EQ(parts.size(), 4) << first.toStdString();
    EXPECT_EQ(parts[0], "pbkdf2-sha256");
    EXPECT_EQ(parts[1], "10");
    EXPECT_EQ(parts[2].size(), 32);  // 16 bytes of salt in hex
    EXPECT_EQ(parts[3].size(), 64);  // the 32 bytes of the digest
    for (const QString& part : parts) EXPECT_NE(part.trimmed(), "4321");
    EXPECT_TRUE(first.startsWith("pbkdf2-sha256$10$"));
    ASSERT_TRUE(security.setPin("4321"));
    EXPECT_NE(stored(RestaurantSecurity::kHashKey), first);  // a new salt each time
    EXPECT_EQ(security.verify("4321 "), PinCheck::approved);
    EXPECT_EQ(security.verify("1234"), PinCheck::wrong);
}

TEST_F(RestaurantSecurityTest, ADigestOfAnEarlierVersionStillApprovesAndIsReplaced) {
    EXPECT_EQ(RestaurantSecurity::sha256Form("4321"),
              QString::fromLatin1(QCryptographicHash::hash("talsmir-cod:4321", QCryptographicHash::Sha256).toHex()));
    settings.put(RestaurantSecurity::kHashKey, storedText(RestaurantSecurity::sha256Form("4321")));
    EXPECT_EQ(security.verify("4321"), PinCheck::approved);
    EXPECT_TRUE(stored(RestaurantSecurity::kHashKey).startsWith("pbkdf2-sha256$"));
    EXPECT_EQ(security.verify("4321"), PinCheck::approved);
}

TEST_F(RestaurantSecurityTest, APlainPinOfAnEarlierVersionIsMigratedUnlessItIsTheOldDefault) {
    struct Case {
        const char* plain;
        bool kept;
    };
    for (const Case& c : {Case{" 5566 ", true}, Case{"8163", false}, Case{"   ", false}}) {
        SCOPED_TRACE(c.plain);
        settings.deleteKey(RestaurantSecurity::kHashKey);
        settings.put(RestaurantSecurity::kPlainKey, storedText(QString::fromLatin1(c.plain)));
        security.migratePinIfNeeded();
        EXPECT_FALSE(settings.containsKey(RestaurantSecurity::kPlainKey));
        EXPECT_EQ(security.hasPin(), c.kept);
        if (c.kept) {
            EXPECT_EQ(security.verify("5566"), PinCheck::approved);
        }
    }
    // With a digest stored, a plain PIN left behind is never read.
    ASSERT_TRUE(security.setPin("5566"));
    settings.put(RestaurantSecurity::kPlainKey, storedText(QStringLiteral("9999")));
    security.migratePinIfNeeded();
    EXPECT_EQ(security.verify("9999"), PinCheck::wrong);
}

TEST_F(RestaurantSecurityTest, WrongPinsInARowLockTheCheckForLongerEachTime) {
    ASSERT_TRUE(security.setPin("4321"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(security.verify("0000"), PinCheck::wrong);
    EXPECT_EQ(security.verify("4321"), PinCheck::approved);  // three wrong, then the right one
    for (int i = 0; i < 4; ++i) EXPECT_EQ(security.verify("0000"), PinCheck::wrong);
    EXPECT_EQ(security.verify("0000"), PinCheck::lockedOut);  // the fifth in a row
    EXPECT_EQ(security.lockedForMs(), 30'000);
    EXPECT_EQ(security.verify("4321"), PinCheck::lockedOut);  // not even tried while locked

    // Kept across a restart: a new store over the same box still refuses.
    RestaurantSecurity again{settings, clock, 10};
    clock.advance(29'999);
    EXPECT_EQ(again.verify("4321"), PinCheck::lockedOut);
    clock.advance(1);
    EXPECT_EQ(again.verify("0000"), PinCheck::lockedOut);  // the sixth wrong one doubles the wait
    EXPECT_EQ(again.lockedForMs(), 60'000);
    clock.advance(60'000);
    EXPECT_EQ(again.verify("4321"), PinCheck::approved);
    EXPECT_FALSE(settings.containsKey(RestaurantSecurity::kLockoutKey));
    EXPECT_EQ(again.verify("0000"), PinCheck::wrong);  // the count started again
}

TEST_F(RestaurantSecurityTest, WithTheApprovalSwitchedOffAnyTextApproves) {
    ASSERT_TRUE(security.setPin("4321"));
    security.setPinEnabled(false);
    EXPECT_EQ(security.verify(""), PinCheck::approved);
    settings.put(RestaurantSecurity::kEnabledKey, storedText(QStringLiteral("false")));
    EXPECT_TRUE(security.isPinEnabled());  // only a stored boolean turns it off
}

}  // namespace
}  // namespace morvane
