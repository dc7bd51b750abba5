// The tries a password and a counter PIN are allowed, the slow hash they are kept under, and the
// hashes of an earlier server that still sign in.
#include <gtest/gtest.h>

#include <thread>

#include "server/accounts/accounts.h"
#include "server/accounts/hash_gate.h"
#include "server/storage/database.h"
#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;
using testing::Answer;
using testing::Backend;
using testing::ServerRig;

constexpr std::int64_t kMinute = 60'000;

// Hashes as an earlier server kept them: PBKDF2-HMAC-SHA256, 100,000 rounds, under a salt text
// of 32 hexadecimal digits, in hexadecimal.
struct LegacyHash {
    // What a test types to sign in; the rows it plants get only the salt and the hash.
    const char* secret;
    const char* salt;
    const char* hash;
};
constexpr LegacyHash kLegacyPassword{"open sesame", "00112233445566778899aabbccddeeff",
                                     "af997c15cedecc60774e2b2cd4c19c2d60e93c8c57da68221d65fae73359b69e"};
constexpr LegacyHash kLegacyPin{"4821", "ffeeddccbbaa99887766554433221100",
                                "ceec91889d44734b449d757ab58f0f377c25496710b7af7ab250c96036567566"};

// Waits until `gate` has `count` callers waiting; each of them is a thread of the test.
void awaitQueued(HashGate& gate, std::size_t count) {
    while (gate.queued() < count) std::this_thread::yield();
}

// Each test starts with a rig and a password account whose password is known in clear. Tests go
// through the HTTP calls where they can, and reach into the database to see how a secret is kept
// or to plant an old hash.
class PasswordAndPinLimitsTest : public ::testing::TestWithParam<Backend> {
protected:
    Answer login(const std::string& password) { return rig.post("/api/login", {{"username", made.username}, {"password", password}}); }
    Answer staff(const Json& body, const std::string& token) { return rig.post("/api/staff", body, token); }
    // Gives the first column of the first row as text; at(0) throws when the query finds no row,
    // so a missing hash fails the test.
    std::string column(const std::string& select) {
        std::string value;
        rig.server().database().read([&](SqlConnection& sql) { value = sql.exec(select).at(0).text(0); });
        return value;
    }
    void exec(const std::string& statement, const SqlParams& params) {
        rig.server().database().write([&](SqlConnection& sql) { sql.exec(statement, params); });
    }

    // Must stay above `made`, whose initializer uses the rig; members are initialized in the order
    // they are declared.
    ServerRig rig{GetParam()};
    // Without renewal the password comes back only when the account is made by this very call, and
    // the logins below depend on having it.
    PasswordSignIn made = ensurePasswordAccount(rig.server().database(), false, rig.nowMs());
};

TEST_P(PasswordAndPinLimitsTest, APasswordIsKeptUnderArgon2idAndFiveWrongOnesLockItFifteenMinutes) {
    // The prefix fixes the cost of a hash: 32768 KiB of memory, two passes, one lane. Changing the
    // server's cost means changing this text and the one in the PIN test.
    EXPECT_TRUE(column("SELECT password_hash FROM users WHERE password_hash IS NOT NULL").starts_with("$argon2id$v=19$m=32768,t=2,p=1$"));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(login("wrong").body["error"], "Wrong username or password");
    // The fifth try is still checked, hence 401, and its text already announces the lock.
    const Answer last = login("wrong");
    EXPECT_EQ(last.status, 401);
    EXPECT_EQ(last.body["error"], "Wrong username or password. That was the last try for now. Try again in 15 minutes.");
    // Even the right password is refused while the lock lasts, and the 900 seconds of Retry-After
    // are the same 15 minutes.
    const Answer locked = login(made.password);
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.body["error"], "Too many wrong passwords. Try again in 15 minutes.");
    EXPECT_EQ(locked.retryAfter, "900");
    rig.advanceClock(15 * kMinute);
    EXPECT_EQ(login(made.password).status, 200);
}

TEST_P(PasswordAndPinLimitsTest, APasswordHashOfTheEarlierServerSignsInOnceAndIsThenKeptUnderArgon2id) {
    // Puts the account back into the state an earlier server left it in, with the salt in a column
    // of its own.
    exec("UPDATE users SET password_salt = ?, password_hash = ? WHERE username = ?",
         {std::string(kLegacyPassword.salt), std::string(kLegacyPassword.hash), made.username});
    // A wrong password must fail against the old hash too, and must leave that hash in place for
    // the next line.
    EXPECT_EQ(login("open sesame!").status, 401);
    ASSERT_EQ(login(kLegacyPassword.secret).status, 200);
    EXPECT_TRUE(column("SELECT password_hash FROM users WHERE password_hash IS NOT NULL").starts_with("$argon2id$"));
    // COALESCE turns the NULL into a text that can be compared. The old salt has to go, since an
    // Argon2id hash carries its own.
    EXPECT_EQ(column("SELECT COALESCE(password_salt, 'none') FROM users WHERE password_hash IS NOT NULL"), "none");
    // The first sign-in was checked against the old hash; this one has only the new hash to go by.
    EXPECT_EQ(login(kLegacyPassword.secret).status, 200) << "and it still signs in";
}

TEST_P(PasswordAndPinLimitsTest, ATryThatFindsEveryHashingSlotTakenIsTurnedAwayWhileTheRestAnswer) {
    const std::string token = rig.signUp("9876543210");
    // The test takes its pass from the server's own gate, so it can hold up logins for as long as
    // it likes without depending on how long a hash takes.
    HashGate& gate = rig.server().hashGate();
    // This rig answers on 8 threads: one hash at a time, two tries waiting.
    std::optional<HashGate::Pass> hashing = gate.enter();
    ASSERT_TRUE(hashing);
    std::vector<Answer> waited(2);
    std::vector<std::thread> waiting;
    for (Answer& answer : waited) waiting.emplace_back([&] { answer = login("wrong"); });
    // Both logins must be queued before the next one is sent. Otherwise that one could take a
    // waiting place and block this thread, which holds the only pass, for good.
    awaitQueued(gate, 2);

    // Sent with the right password, so the 503 can only come from the full gate and not from the
    // check.
    const Answer busy = login(made.password);
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(busy.body["error"], "The server is busy signing others in. Try again in 2 seconds.");
    EXPECT_EQ(busy.retryAfter, "2");
    EXPECT_EQ(rig.get("/api/status", token).status, 200) << "a call that hashes nothing is answered meanwhile";

    // Frees the one slot; the two waiting logins then hash in turn and get their ordinary answer
    // to a wrong password.
    hashing.reset();
    for (std::thread& thread : waiting) thread.join();
    for (const Answer& answer : waited) EXPECT_EQ(answer.status, 401);
    EXPECT_EQ(login(made.password).status, 200) << "the try turned away was not counted";
}

TEST_P(PasswordAndPinLimitsTest, FiveWrongPinsLockTheCounterAndAPinTakenCountsAsOne) {
    const std::string owner = rig.signUp("9876543210");
    ASSERT_EQ(staff({{"action", "set_owner_pin"}, {"pin", "1357"}}, owner).status, 200);
    EXPECT_TRUE(column("SELECT pin_hash FROM users WHERE pin_hash IS NOT NULL").starts_with("$argon2id$v=19$m=32768,t=2,p=1$"));
    // "This PIN is taken" tells as much as a switch, so it is a try too.
    EXPECT_EQ(staff({{"action", "set_owner_pin"}, {"pin", "1357"}}, owner).status, 200) << "one's own PIN again";
    // Setting one's own PIN again must not have counted: if it had, the fourth of these would be
    // the fifth try and carry the longer text about the lock.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(staff({{"action", "switch_pin"}, {"pin", "0000"}}, owner).body["error"], "Wrong PIN");
    const Answer last = staff({{"action", "switch_pin"}, {"pin", "0000"}}, owner);
    // A wrong PIN is answered 422, where a wrong password gets 401.
    EXPECT_EQ(last.status, 422);
    EXPECT_EQ(last.body["error"], "Wrong PIN. That was the last try for now. Try again in 15 minutes.");
    // The right PIN, refused all the same until the 15 minutes are over.
    const Answer locked = staff({{"action", "switch_pin"}, {"pin", "1357"}}, owner);
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.body["error"], "Too many wrong PINs. Try again in 15 minutes.");
    rig.advanceClock(15 * kMinute);
    EXPECT_EQ(staff({{"action", "switch_pin"}, {"pin", "1357"}}, owner).status, 200);
}

// Follows one old PIN hash through the three places that must understand it: the check that a PIN
// is free, the first switch, and the switch after the hash was replaced.
TEST_P(PasswordAndPinLimitsTest, APinHashOfTheEarlierServerSwitchesAndIsThenKeptUnderTheShopsSalt) {
    const std::string owner = rig.signUp("9876543210");
    ASSERT_EQ(staff({{"action", "create"}, {"mobile", "9123456780"}, {"country_code", "91"}, {"display_name", "Ravi"},
                     {"role", "cashier"}}, owner).status, 200);
    // Written straight into the row, to stand for a cashier whose PIN was set on the earlier
    // server.
    exec("UPDATE users SET pin_salt = ?, pin_hash = ? WHERE display_name = 'Ravi'",
         {std::string(kLegacyPin.salt), std::string(kLegacyPin.hash)});
    // Ravi's PIN is still under its old salt here, so the check for a taken PIN has to try old
    // hashes as well, or two people of one shop could end up with the same PIN.
    EXPECT_EQ(staff({{"action", "set_owner_pin"}, {"pin", kLegacyPin.secret}}, owner).body["code"], "PIN_TAKEN");
    // The call names no user: the PIN alone has to lead to Ravi.
    const Answer switched = staff({{"action", "switch_pin"}, {"pin", kLegacyPin.secret}}, owner);
    ASSERT_EQ(switched.status, 200) << switched.bytes;
    EXPECT_EQ(switched.body["user"]["display_name"], "Ravi");
    EXPECT_TRUE(column("SELECT pin_hash FROM users WHERE display_name = 'Ravi'").starts_with("$argon2id$"));
    // The row's own salt is cleared along with the old hash, as it is for a password.
    EXPECT_EQ(column("SELECT COALESCE(pin_salt, 'none') FROM users WHERE display_name = 'Ravi'"), "none");
    // Finds Ravi again, this time through the replaced hash.
    EXPECT_EQ(staff({{"action", "switch_pin"}, {"pin", kLegacyPin.secret}}, owner).body["user"]["display_name"], "Ravi");
}

INSTANTIATE_TEST_SUITE_P(Backends, PasswordAndPinLimitsTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
