// The offline PIN cache: salted slow digests that give nothing away, one entry per PIN and per
// person, and the lockout after five wrong offline PINs.
#include "core/auth/counter_pin_cache.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <optional>

#include <nlohmann/json.hpp>

#include "core/sync/setting_reads.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

using stowbox::Value;
using test::TempShopDatabase;

class CounterPinCacheTest : public ::testing::Test {
protected:
    QString storedCache() const { return settingText(m_db.settings().get("counter_pin_cache_v1")); }
    // Parsing with exceptions off gives a discarded value for bad text, which is no array, so -1
    // means "no readable list" and 0 an empty one.
    int entries() const {
        const auto list = nlohmann::ordered_json::parse(storedCache().toStdString(), nullptr, false);
        return list.is_array() ? int(list.size()) : -1;
    }
    // Every try has to answer unknownPin, so the helper also fails when a lockout has begun
    // earlier than the test expects. The default PIN "0000" is one no test remembers.
    void failOffline(int times, const QString& pin = "0000") {
        for (int i = 0; i < times; ++i)
            ASSERT_EQ(m_cache.matchOffline(pin).error(), OfflinePinRefusal::unknownPin) << "try " << i + 1;
    }

    // Members are built in the order they are declared, and m_cache takes the settings box and the
    // clock, so it has to stay below both.
    TempShopDatabase m_db;
    test::FakeClock m_clock;
    CounterPinCache m_cache{m_db.settings(), m_clock};
    // The ids 40 and 12 differ, so remembering one person does not push out the other's entry.
    const AuthUser m_asha = TempShopDatabase::staff("cashier", 40);
    const AuthUser m_owner = TempShopDatabase::owner(12);
};

TEST_F(CounterPinCacheTest, ARememberedPinFindsItsPersonAndNoOtherPinDoes) {
    m_cache.remember("4821", m_asha);
    m_cache.remember("1111", m_owner);

    EXPECT_EQ(m_cache.match("4821"), m_asha);
    EXPECT_EQ(m_cache.match("1111"), m_owner);
    EXPECT_EQ(m_cache.match("4822"), std::nullopt);
    EXPECT_EQ(m_cache.match(""), std::nullopt);
}

TEST_F(CounterPinCacheTest, TheStoredCacheHoldsNeitherThePinNorAFastDigestOfIt) {
    // The install id is stored so that the test can also rule out a plain SHA-256 of that id
    // joined with the PIN, not just of the PIN alone.
    m_db.settings().put("device_install_id", Value("install-1"));
    m_cache.remember("4821", m_asha);
    const QString stored = storedCache();
    EXPECT_FALSE(stored.contains("4821"));
    for (const QString& guessable : {QString("4821"), QString("install-1|4821")})
        EXPECT_FALSE(stored.contains(
            QCryptographicHash::hash(guessable.toUtf8(), QCryptographicHash::Sha256).toHex()));

    // The same PIN again is salted anew: equal PINs do not show as equal entries.
    m_cache.remember("4821", m_asha);
    // The PIN and the user are the same as before, so only the new random salt, and the digest
    // that depends on it, can make the texts differ.
    EXPECT_NE(storedCache(), stored);
    EXPECT_EQ(entries(), 1);
}

TEST_F(CounterPinCacheTest, APinSwitchedAgainKeepsOneEntryWithThePersonsNewRole) {
    m_cache.remember("4821", m_asha);
    // Both staff users have the id 40, so the older entry is replaced by the person test, before
    // any digest is compared.
    m_cache.remember("4821", TempShopDatabase::staff("manager", 40));
    EXPECT_EQ(entries(), 1);
    EXPECT_EQ(m_cache.match("4821")->staffRole, "manager");
}

TEST_F(CounterPinCacheTest, APersonsOldPinStopsWorkingOfflineOnceTheirNewOneWorked) {
    m_cache.remember("4821", m_asha);
    m_cache.remember("7777", m_owner);
    // This drops the entry under 4821 because its user id is 40 as well; the owner's entry has
    // another id and another PIN and is kept.
    m_cache.remember("5930", m_asha);
    EXPECT_EQ(m_cache.match("4821"), std::nullopt);
    EXPECT_EQ(m_cache.match("5930"), m_asha);
    EXPECT_EQ(m_cache.match("7777"), m_owner);
}

TEST_F(CounterPinCacheTest, AnUnreadableCacheMatchesNothingAndIsStartedAfresh) {
    // The three texts fail at different depths: no JSON at all, an object where a list belongs,
    // and a list whose items are a number, an object without a salt and one whose salt is not
    // hexadecimal.
    for (const char* stored : {"not json", "{\"salt\":1}", "[1, {\"digest\":\"ab\"}, {\"salt\":\"zz\"}]"}) {
        SCOPED_TRACE(stored);
        m_db.settings().put("counter_pin_cache_v1", Value(stored));
        EXPECT_EQ(m_cache.match("4821"), std::nullopt);
        m_cache.remember("4821", m_asha);
        // Exactly one entry shows that remember threw the unusable items away instead of carrying
        // them along.
        EXPECT_EQ(entries(), 1);
        EXPECT_EQ(m_cache.match("4821"), m_asha);
    }
}

TEST_F(CounterPinCacheTest, FiveWrongOfflinePinsLockOfflineSwitchingForFiveMinutes) {
    m_cache.remember("4821", m_asha);
    failOffline(5);

    EXPECT_TRUE(m_cache.lockedOut());
    // Even the right PIN: a lockout that let it through would let all 10,000 be tried.
    EXPECT_EQ(m_cache.matchOffline("4821").error(), OfflinePinRefusal::lockedOut);
    // This is 299,999 ms into the lockout, its last locked millisecond.
    m_clock.advance(CounterPinCache::kLockoutMs - 1);
    EXPECT_EQ(m_cache.matchOffline("4821").error(), OfflinePinRefusal::lockedOut);

    // The clock now equals the stored end of the lockout, which no longer counts as locked.
    m_clock.advance(1);
    EXPECT_FALSE(m_cache.lockedOut());
    EXPECT_EQ(m_cache.matchOffline("4821"), m_asha);
    // The count starts again after the lockout.
    failOffline(4);
    EXPECT_FALSE(m_cache.lockedOut());
}

TEST_F(CounterPinCacheTest, ARightPinStartsTheCountAgain) {
    m_cache.remember("4821", m_asha);
    failOffline(4);
    // Without this right PIN the four failures before and the four after would pass the limit of
    // five.
    EXPECT_EQ(m_cache.matchOffline("4821"), m_asha);
    failOffline(4);
    EXPECT_FALSE(m_cache.lockedOut());

    // So does a PIN the server accepted.
    failOffline(1);
    // The four wrong PINs above and one more make five, so offline switching is locked at this
    // point. remember clears the lockout as well as the count; otherwise the next tries would
    // answer lockedOut and failOffline would fail.
    m_cache.remember("4821", m_asha);
    failOffline(4);
    EXPECT_FALSE(m_cache.lockedOut());
}

TEST_F(CounterPinCacheTest, TheLockoutOutlivesARestart) {
    failOffline(5);
    // A second cache over the same box stands for the restart: it shares no memory with m_cache,
    // so the lockout can only come from the stored settings.
    const CounterPinCache afterRestart(m_db.settings(), m_clock);
    EXPECT_TRUE(afterRestart.lockedOut());
}

}  // namespace
}  // namespace morvane
