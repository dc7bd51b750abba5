// The session across restarts: the token only in the secure store (and the move of an old plain
// one), the user under the "auth_" keys, sign-out and forced sign-out, the router's counter and
// the launch profile's own token.
#include "core/auth/auth_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "features/settings/data/admin_portal_gate.h"
#include "stowbox/testing/value_printers.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

using stowbox::Value;
using test::TempShopDatabase;

// Runs the session against a temporary database and a secure store whose entries the tests can
// read, plant and make fail. `AuthSession::instance()` is one object for the whole process, so
// `restart()` stands in for the next start by configuring it again, which empties its memory, and
// loading from the same storage. Most tests save or plant values, restart or sign out, and then
// compare memory with what both stores hold. The last test does without the fixture, because it
// needs a database opened with a launch profile.
class AuthSessionTest : public ::testing::Test {
protected:
    AuthSession& session() { return AuthSession::instance(); }
    // What the next start sees: the same storage, a fresh memory.
    void restart() {
        // The empty profile adds no prefix, so these tests find the token under plain
        // "auth_token".
        session().configure(m_db.secureStore(), {});
        session().load();
    }
    void put(const char* key, Value value) { m_db.settings().put(key, std::move(value)); }
    bool stored(const char* key) { return m_db.settings().containsKey(key); }
    // Hands out the store's own map by reference, so a test can plant or remove a token behind the
    // session's back.
    QMap<QString, QString>& secrets() { return m_db.secureStore().entries(); }

    TempShopDatabase m_db;
};

TEST_F(AuthSessionTest, ASavedSessionComesBackAfterARestart) {
    // Both flags are the opposite of what `load` assumes for a missing key (active, not staff), so
    // a flag that was not stored would show up in the comparison.
    const AuthUser staff{.id = 40,
                         .username = "asha",
                         .shopName = "Chai Point",
                         .isActive = false,
                         .isStaff = true,
                         .staffId = 7,
                         .staffRole = "waiter",
                         .displayName = "Asha"};
    session().save("token-1", staff);
    restart();

    EXPECT_TRUE(session().isLoggedIn());
    EXPECT_EQ(session().token(), "token-1");
    EXPECT_EQ(session().user(), staff);
    EXPECT_EQ(secrets().value("auth_token"), "token-1");
    EXPECT_FALSE(stored("auth_token"));  // never in the clear
}

TEST_F(AuthSessionTest, SavingAUserWithoutStaffIdDeletesTheOldOne) {
    session().save("token-1", TempShopDatabase::staff("waiter"));
    // The second save goes over the same storage, so the staff id key can only be gone if `save`
    // deletes it for a user who has none.
    session().save("token-1", TempShopDatabase::owner());
    EXPECT_FALSE(stored("auth_staff_id"));
    restart();
    EXPECT_EQ(session().user(), TempShopDatabase::owner());
}

TEST_F(AuthSessionTest, APlainTokenOfAnOlderVersionMovesIntoTheSecureStore) {
    put("auth_token", "legacy-1");
    put("auth_user_id", 12);
    // This one call runs the whole move: `load` finds no secure token, copies "legacy-1" over and
    // then deletes the plain key.
    restart();

    EXPECT_EQ(session().token(), "legacy-1");
    EXPECT_EQ(secrets().value("auth_token"), "legacy-1");
    EXPECT_FALSE(stored("auth_token"));
}

TEST_F(AuthSessionTest, TheSecureTokenWinsOverAPlainOneWhichIsDeletedAnyway) {
    secrets().insert("auth_token", "secure-1");
    put("auth_token", "legacy-1");
    restart();
    EXPECT_EQ(session().token(), "secure-1");
    EXPECT_FALSE(stored("auth_token"));

    put("auth_token", "");  // an empty plain token is no token, but it goes too
    // With "secure-1" still there, `load` would never consider the plain token, and the empty text
    // would not be put to the test.
    secrets().clear();
    restart();
    EXPECT_FALSE(session().isLoggedIn());
    EXPECT_FALSE(stored("auth_token"));
}

TEST_F(AuthSessionTest, AnUnreadableSecureStoreKeepsThePlainTokenForTheNextStart) {
    put("auth_token", "legacy-1");
    m_db.secureStore().failWith("the keyring is locked");
    // The read of the secure store is the first step of `load`, so it throws before the settings
    // box is opened and the plain token is never reached.
    EXPECT_THROW(restart(), std::runtime_error);
    EXPECT_EQ(m_db.settings().get("auth_token"), Value("legacy-1"));
}

TEST_F(AuthSessionTest, ATokenWithoutAUserIdIsSignedInWithoutAUser) {
    secrets().insert("auth_token", "token-1");
    // A stored username alone is not enough: `load` looks for "auth_user_id" first and skips the
    // other user keys without it.
    put("auth_username", "asha");
    restart();
    EXPECT_TRUE(session().isLoggedIn());
    EXPECT_FALSE(session().user());
}

TEST_F(AuthSessionTest, LoadIsLenientWithTheTwoIdsOnly) {
    secrets().insert("auth_token", "token-1");
    struct Case {
        const char* name;
        Value userId;
        Value staffId;
        std::int64_t id;
    };
    // In the first row the text "12" is parsed to 12, while the text "7" is dropped as a staff id.
    // In the second, "twelve" becomes 0, and 7.0 is dropped too because it is a double and not an
    // integer.
    const Case cases[] = {
        {"ids as text", Value("12"), Value("7"), 12},
        {"a user id that is no number", Value("twelve"), Value(7.0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put("auth_user_id", c.userId);
        put("auth_staff_id", c.staffId);
        restart();
        ASSERT_TRUE(session().user());
        EXPECT_EQ(session().user()->id, c.id);
        EXPECT_EQ(session().user()->staffId, std::nullopt);
        // No flags were stored, so these two lines check the fallbacks that `load` passes to
        // `sessionFlag`.
        EXPECT_TRUE(session().user()->isActive);
        EXPECT_FALSE(session().user()->isStaff);
    }

    // The ids of the last case are still stored, so `load` gets as far as the username, where an
    // integer instead of a text makes `sessionText` throw.
    put("auth_username", 5);
    EXPECT_THROW(restart(), std::runtime_error);
}

TEST_F(AuthSessionTest, SignOutForgetsTheSessionButKeepsTheDevicesOwnSettings) {
    session().save("token-1", TempShopDatabase::staff("cashier"));
    const char* kept[] = {"auth_logout_reason", "staff_role_v1", "stowbox_owner_user_id", "device_install_id",
                          "counter_pin_cache_v1"};
    for (const char* key : kept) put(key, "x");
    // Planted after the save, since `save` deletes the plain token itself. Its absence later is
    // then the work of `clear`.
    put("auth_token", "legacy-1");

    session().clear();

    EXPECT_FALSE(session().isLoggedIn());
    EXPECT_FALSE(session().user());
    EXPECT_FALSE(secrets().contains("auth_token"));
    for (const char* key : {"auth_token", "auth_user_id", "auth_username", "auth_shop_name", "auth_is_active",
                            "auth_is_staff", "auth_staff_id", "auth_staff_role", "auth_display_name"})
        EXPECT_FALSE(stored(key)) << key;
    for (const char* key : kept) EXPECT_TRUE(stored(key)) << key;
    // Shows that nothing left in either store can bring the session back at the next start.
    restart();
    EXPECT_FALSE(session().isLoggedIn());
}

TEST_F(AuthSessionTest, EverySignOutLocksTheAdminPortalAgain) {
    const struct {
        const char* name;
        std::function<void()> signOut;
    } ways[] = {
        {"the user signs out", [this] { session().clear(); }},
        {"the server ends the session", [this] { session().forceLogout("Session expired. Sign in again."); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        session().save("token-1", TempShopDatabase::owner());
        // Unlocked anew in each round, after the save, so that each way of signing out has an open
        // portal to lock.
        AdminPortalGate::unlock();
        way.signOut();
        // The lock is checked in three places: the stored key, the live value that listeners
        // follow, and the state after a fresh load.
        EXPECT_FALSE(stored(AdminPortalGate::kKey));
        EXPECT_FALSE(AdminPortalGate::listenable().value());
        restart();
        AdminPortalGate::load();
        EXPECT_FALSE(AdminPortalGate::isUnlocked());
    }
}

TEST_F(AuthSessionTest, AForcedSignOutLeavesItsReasonForTheSignInScreenOnce) {
    session().save("token-1", TempShopDatabase::owner());
    session().forceLogout("Your account was deactivated by admin.");
    EXPECT_FALSE(session().isLoggedIn());
    EXPECT_EQ(session().takeLogoutReason(), "Your account was deactivated by admin.");
    // The first call deleted the stored reason, so the second finds none.
    EXPECT_EQ(session().takeLogoutReason(), std::nullopt);
}

TEST_F(AuthSessionTest, AForcedSignOutWithoutReasonStoresNone) {
    session().save("token-1", TempShopDatabase::owner());
    session().forceLogout("");
    EXPECT_FALSE(session().isLoggedIn());
    // `forceLogout` skips the write for an empty reason, so the key is absent and the sign-in
    // screen gets no reason at all, not an empty one.
    EXPECT_FALSE(stored("auth_logout_reason"));
    EXPECT_EQ(session().takeLogoutReason(), std::nullopt);
}

TEST_F(AuthSessionTest, EverySaveAndClearTellsTheRouterOnceAfterStorageAndMemoryAgree) {
    int calls = 0;
    bool agreed = true;
    // The listener runs inside `save` and `clear`, so it sees the state at the moment of the call.
    // `agreed` keeps the result of earlier calls, so one mismatch fails the test even if later
    // calls match.
    const auto id = authRouterNotifier().addListener([&] {
        ++calls;
        // What the router reads when it is told must already be stored.
        agreed = agreed && session().isLoggedIn() == m_db.secureStore().entries().contains("auth_token") &&
                 session().isLoggedIn() == stored("auth_user_id");
    });
    // The notifier is shared by the whole process and may already have been bumped by earlier
    // tests, so only the difference counts.
    const int before = authRouterNotifier().value();

    session().save("token-1", TempShopDatabase::owner());
    EXPECT_EQ(calls, 1);
    session().save("token-2", TempShopDatabase::staff("waiter"));
    EXPECT_EQ(calls, 2);
    session().forceLogout("Session ended. Please sign in again.");
    EXPECT_EQ(calls, 3);
    // Neither `configure` nor `load` bumps the counter, so it stays at three: two saves and one
    // forced sign-out.
    restart();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(authRouterNotifier().value(), before + 3);
    EXPECT_TRUE(agreed);
    // The listener holds references to locals of this test, while the notifier lives on after it.
    authRouterNotifier().removeListener(id);
}

TEST_F(AuthSessionTest, AFailedTokenWriteChangesNothingAndTellsNobody) {
    session().save("token-1", TempShopDatabase::owner());
    const int before = authRouterNotifier().value();
    // Set only after the first save has succeeded. The second one then throws at its first step,
    // and the old token, user and counter must all still be there.
    m_db.secureStore().failWith("no secret service");
    EXPECT_THROW(session().save("token-2", TempShopDatabase::staff("waiter")), std::runtime_error);
    EXPECT_EQ(session().token(), "token-1");
    EXPECT_EQ(session().user(), TempShopDatabase::owner());
    EXPECT_EQ(authRouterNotifier().value(), before);
}

TEST(AuthSessionProfile, ALaunchProfileReadsAndWritesOnlyItsOwnToken) {
    const DesktopProfile profile = DesktopProfile::readArgs({"--profile", "counter-2"});
    // `load` is called below without `configure`, so the session relies on this object to have set
    // it up with the profile.
    TempShopDatabase db(profile);
    db.secureStore().entries().insert("auth_token", "shared-1");  // the profile-less session
    db.settings().put("auth_user_id", 12);
    AuthSession::instance().load();
    // `load` asks for "p_counter-2_auth_token" and finds nothing; the token without a prefix
    // belongs to another session and is not used as a substitute.
    EXPECT_FALSE(AuthSession::instance().isLoggedIn());

    AuthSession::instance().save("token-2", TempShopDatabase::owner());
    EXPECT_EQ(db.secureStore().entries().value("p_counter-2_auth_token"), "token-2");
    EXPECT_EQ(db.secureStore().entries().value("auth_token"), "shared-1");
    // Removes the prefixed entry alone, so signing out in this profile leaves the session without
    // a profile its token.
    AuthSession::instance().clear();
    EXPECT_FALSE(db.secureStore().entries().contains("p_counter-2_auth_token"));
    EXPECT_TRUE(db.secureStore().entries().contains("auth_token"));
}

}  // namespace
}  // namespace morvane
