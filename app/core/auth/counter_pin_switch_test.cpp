// The counter PIN switch against the stand-in server: the server's answer first, the remembered
// PINs only when it cannot answer (unreachable, out of time, 5xx), never after a 4xx, and the
// offline lockout.
#include "core/auth/counter_pin_switch.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/auth/auth_session.h"
#include "core/auth/counter_pin_cache.h"
#include "core/auth/permission_service.h"
#include "core/data/stowbox_database.h"
#include "core/sync/setting_reads.h"
#include "tests/support/account_call_test.h"
#include "tests/support/fake_clock.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::ScriptedReply;
using test::TempShopDatabase;

// Shown when the server cannot answer and the PIN typed is not among the remembered ones. The
// tests compare the whole sentence, so a change of wording in the switch has to be made here too.
const QString kOnlineFirst =
    QStringLiteral("Could not check the PIN. This counter must be online the first time.");
const QString kLockedOut =
    QStringLiteral("Too many wrong PINs. Try again in 5 minutes, or while this counter is online.");

// The body comes from AuthUser::toJson(), so the user the switch reads back from the reply can be
// compared with the very object a test passed in.
Json switchedTo(const AuthUser& user) {
    return {{"ok", true}, {"user", user.toJson()}};
}

// Every test begins with the owner signed in and one remembered PIN, "4821" for m_asha. Session
// and settings are global to the app, so a test that switches users and goes on has to sign the
// owner in again itself.
class CounterPinSwitchTest : public test::AccountCallTest {
protected:
    // The members declared at the end of the class are initialised before this body runs, so
    // m_owner, m_asha and m_clock can be used here.
    CounterPinSwitchTest() {
        TempShopDatabase::signIn(m_owner);
        cache().remember("4821", m_asha);
    }

    // A new cache object over the settings box on each call. The switch under test receives no
    // cache either, so the two meet only through what is stored in that box and through the shared
    // m_clock.
    CounterPinCache cache() { return CounterPinCache(StowboxDatabase::settingsBox(), m_clock); }
    // A later call takes the place of the earlier reply, which lets one test go through several
    // server answers.
    void answer(ScriptedReply reply) { server.on("POST", "/api/staff", std::move(reply)); }
    std::optional<QString> switchTo(const QString& pin) {
        return test::finish(switchCounterPin(pin, AuthApi(http), m_clock));
    }
    // A server that never answers: the call ends at its time-out, fired by the test.
    std::optional<QString> switchUnanswered(const QString& pin) {
        // The body held back would switch to m_asha. A test that expects a refusal from an
        // unanswered call therefore also shows that this body was never used.
        ScriptedReply held = ScriptedReply::json(200, switchedTo(m_asha));
        held.held = true;
        answer(held);
        return finishAfterTimeOut(switchCounterPin(pin, AuthApi(http), m_clock));
    }
    // Comparing the optional with a plain AuthUser gives false when nobody is signed in, so a lost
    // session fails the check instead of being dereferenced.
    const std::optional<AuthUser>& sessionUser() const { return AuthSession::instance().user(); }
    QString storedRole() const { return settingText(StowboxDatabase::settingsBox().get("staff_role_v1")); }

    test::FakeClock m_clock;
    const AuthUser m_owner = TempShopDatabase::owner(12);
    const AuthUser m_asha = TempShopDatabase::staff("cashier", 40);
};

TEST_F(CounterPinSwitchTest, TheServersAnswerDecidesAndTheCacheIsUsedOnlyWhenItCannotAnswer) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        const char* pin;
        std::optional<QString> result;
        bool switched;  // the session's user became the cached person
    };
    // All but the last row use the remembered "4821", so a refusal there cannot be explained by an
    // empty cache. The server's "error" text is expected when the reply has one, and "Could not
    // switch" when it has none, even if there is a "code" as in the 403 row.
    const Case cases[] = {
        {"refused PIN, though cached", ScriptedReply::json(422, {{"ok", false}, {"error", "Wrong PIN"}}),
         "4821", "Wrong PIN", false},
        {"rate limited, though cached", ScriptedReply::json(429, {{"ok", false}}), "4821", "Could not switch",
         false},
        {"session refused", ScriptedReply::json(401, {{"ok", false}, {"error", "Session expired"}}), "4821",
         "Session expired", false},
        {"forbidden", ScriptedReply::json(403, {{"ok", false}, {"code", "FORBIDDEN"}}), "4821",
         "Could not switch", false},
        {"ok without a user", ScriptedReply::json(200, {{"ok", true}}), "4821", "Could not switch", false},
        {"server failing, cached PIN", ScriptedReply::json(503, {{"ok", false}}), "4821", std::nullopt, true},
        {"server failing, new PIN", ScriptedReply::json(500, {{"ok", false}}), "9999", kOnlineFirst, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 503 row leaves m_asha signed in. Without a new sign-in the 500 row after it would
        // start as m_asha and its check for m_owner would fail.
        TempShopDatabase::signIn(m_owner);
        answer(c.reply);
        EXPECT_EQ(switchTo(c.pin), c.result);
        EXPECT_EQ(sessionUser(), c.switched ? m_asha : m_owner);
        // A switch changes the person and not the token, so this holds for refused and successful
        // rows alike.
        EXPECT_EQ(AuthSession::instance().token(), "token-1");
    }
    // The last request belongs to the last row, hence the PIN "9999" below. A row added at the end
    // changes what is expected here.
    const test::RecordedRequest sent = *server.lastRequestTo("/api/staff");
    EXPECT_EQ(sent.json(), (Json{{"action", "switch_pin"}, {"pin", "9999"}}));
    EXPECT_EQ(sent.header("X-Api-Token"), "token-1");
}

TEST_F(CounterPinSwitchTest, ACorrectPinOnlineSwitchesUserAndRoleAndIsRememberedOnce) {
    // Built with the same number as m_asha, 40, but as manager where the cache holds a cashier, so
    // the online answer has to replace the remembered entry.
    const AuthUser promoted = TempShopDatabase::staff("manager", 40);
    answer(ScriptedReply::json(200, switchedTo(promoted)));

    EXPECT_EQ(switchTo("4821"), std::nullopt);

    EXPECT_EQ(sessionUser(), promoted);
    EXPECT_EQ(storedRole(), "manager");
    EXPECT_EQ(PermissionService::instance().role(), StaffRole::manager);
    EXPECT_EQ(cache().match("4821"), promoted);
    // The match above would also pass if the old cashier entry were still stored beside the new
    // one. Counting the entries of the stored JSON rules that out.
    const auto entries =
        Json::parse(settingText(StowboxDatabase::settingsBox().get("counter_pin_cache_v1")).toStdString());
    EXPECT_EQ(entries.size(), 1u);
}

TEST_F(CounterPinSwitchTest, TheOwnersPinGivesOwnerAndAStaffLoginWithoutRoleTheFewestRights) {
    // Starting from a waiter means that the role "owner" checked below must come from the switch
    // and not from the fixture's sign-in.
    TempShopDatabase::signIn(TempShopDatabase::staff("waiter", 40));
    answer(ScriptedReply::json(200, switchedTo(m_owner)));
    EXPECT_EQ(switchTo("1111"), std::nullopt);
    EXPECT_EQ(storedRole(), "owner");

    // An empty stored role reads as the owner, so a staff login must never leave one.
    answer(ScriptedReply::json(200, switchedTo(TempShopDatabase::staff("", 41))));
    EXPECT_EQ(switchTo("2222"), std::nullopt);
    EXPECT_EQ(storedRole(), staffRoleName(PermissionService::leastPrivilegedRole()));
}

TEST_F(CounterPinSwitchTest, AnUnreachableServerFallsBackToTheRememberedPins) {
    EXPECT_EQ(switchUnanswered("4821"), std::nullopt);
    EXPECT_EQ(sessionUser(), m_asha);
    EXPECT_EQ(storedRole(), "cashier");

    // The first half left m_asha signed in. With the owner back, the last check shows that a
    // failed PIN leaves the session as it was.
    TempShopDatabase::signIn(m_owner);
    EXPECT_EQ(switchUnanswered("0000"), kOnlineFirst);
    EXPECT_EQ(sessionUser(), m_owner);
}

TEST_F(CounterPinSwitchTest, FiveWrongOfflinePinsRefuseEvenTheRightOneForFiveMinutes) {
    answer(ScriptedReply::json(503, {{"ok", false}}));
    // Each counted miss still gets the ordinary text, the last one included; the lockout shows
    // only from the attempt after it. ASSERT stops the test at once if the count is already off.
    for (int i = 0; i < CounterPinCache::kMaxOfflineFailures; ++i) ASSERT_EQ(switchTo("0000"), kOnlineFirst);

    EXPECT_EQ(switchTo("4821"), kLockedOut);
    EXPECT_EQ(sessionUser(), m_owner);

    // Advancing by exactly kLockoutMs pins the end of the lockout: the right PIN works again at
    // that moment.
    m_clock.advance(CounterPinCache::kLockoutMs);
    EXPECT_EQ(switchTo("4821"), std::nullopt);
    EXPECT_EQ(sessionUser(), m_asha);
}

TEST_F(CounterPinSwitchTest, NothingIsAskedWithoutASessionOrAppliedAfterItEnded) {
    AuthSession::instance().clear();
    EXPECT_EQ(switchTo("4821"), "Sign in on this counter first.");
    // An empty request list shows that the session is checked before the PIN is sent anywhere.
    EXPECT_TRUE(server.requests().isEmpty());

    // Signed out while the server was asked: the switch must not report success.
    TempShopDatabase::signIn(m_owner);
    ScriptedReply held = ScriptedReply::json(200, switchedTo(m_asha));
    held.held = true;
    answer(held);
    test::StartedTask<std::optional<QString>> call(switchCounterPin("4821", AuthApi(http), m_clock));
    // Waiting until the server holds the request makes sure that the logout below falls between
    // question and answer. A logout before the request would only repeat the case above.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldCount() == 1; }));
    AuthSession::instance().forceLogout("Session ended. Please sign in again.");
    server.releaseHeld();
    // The reply released is a valid 200 for m_asha, yet the session has to be looked at again once
    // it arrives.
    EXPECT_EQ(call.result(), "Sign in on this counter first.");
    EXPECT_FALSE(AuthSession::instance().isLoggedIn());
}

}  // namespace
}  // namespace morvane
