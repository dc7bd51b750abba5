// The tries a sign-in by OTP is allowed: per number, per client address, on every server of one
// database, and the refusals that say when to try again.
#include <gtest/gtest.h>

#include <thread>

#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;
using testing::Answer;
using testing::Backend;
using testing::ServerRig;

// In milliseconds, the unit the rig's clock is moved by.
constexpr std::int64_t kMinute = 60'000;

// Each test gets a rig of its own, so tries counted in one test do not reach the next. The helpers
// take the server as an argument, which lets the last test aim the same calls at a second one.
class OtpLimitsTest : public ::testing::TestWithParam<Backend> {
protected:
    ServerRig rig{GetParam()};

    static Answer start(const ServerRig& server, const std::string& mobile) {
        return server.post("/api/trial_otp_start", {{"country_code", "91"}, {"mobile", mobile}});
    }
    // Everything but the number and the code stays fixed, so only these two decide how the answers
    // differ.
    static Answer activate(const ServerRig& server, const std::string& mobile, const std::string& otp) {
        return server.post("/api/trial_activate", {{"country_code", "91"},
                                                   {"mobile", mobile},
                                                   {"otp", otp},
                                                   {"shop_name", "Sharma Kirana"},
                                                   {"business_type", "grocery"},
                                                   {"device_id", "install-1"}});
    }
    // A code of six digits that is not `code`.
    static std::string wrongFor(const std::string& code) { return code == "000000" ? "111111" : "000000"; }
};

// Walks one number through the whole lock: five wrong codes, refusals at the start and after 30
// minutes, and a sign-in once the full hour has passed.
TEST_P(OtpLimitsTest, FiveWrongCodesLockTheNumberForAnHourAndEveryRefusalSaysWhenItEnds) {
    ASSERT_EQ(start(rig, "9123456780").status, 200);
    const std::string code = rig.otpFor("9123456780");
    for (int i = 0; i < 4; ++i) {
        const Answer wrong = activate(rig, "9123456780", wrongFor(code));
        EXPECT_EQ(wrong.status, 401);
        EXPECT_EQ(wrong.body["error"], "Wrong OTP");
    }
    // The fifth wrong code is still checked and answered 401; the 429 answers begin with the try
    // after it.
    const Answer last = activate(rig, "9123456780", wrongFor(code));
    EXPECT_EQ(last.status, 401);
    EXPECT_EQ(last.body["error"], "Wrong OTP. That was the last try for now. Try again in 60 minutes.");

    // The right code no longer helps, nor does a new one.
    const Answer locked = activate(rig, "9123456780", code);
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.body["code"], "RATE_LIMITED");
    EXPECT_EQ(locked.body["retry_after_seconds"], 3600);
    EXPECT_EQ(locked.retryAfter, "3600");
    // Half of the hour is gone, so the refusal must name the 30 minutes left and not a fresh hour.
    rig.advanceClock(30 * kMinute);
    const Answer resent = start(rig, "9123456780");
    EXPECT_EQ(resent.status, 429);
    EXPECT_EQ(resent.body["error"], "Too many wrong OTPs for this number. Try again in 30 minutes.");

    // The two refused calls above must not have prolonged the lock, or this start would fail.
    rig.advanceClock(30 * kMinute);
    ASSERT_EQ(start(rig, "9123456780").status, 200);
    EXPECT_EQ(activate(rig, "9123456780", rig.otpFor("9123456780")).status, 200);
}

// Eight wrong codes in all, four a round. Were the first four not forgiven, the first wrong code
// of round two would be the fifth and the next try would get 429 instead of 401.
TEST_P(OtpLimitsTest, TheRightCodeForgivesTheMistypedOnesBeforeIt) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(start(rig, "9123456780").status, 200);
        const std::string code = rig.otpFor("9123456780");
        for (int i = 0; i < 4; ++i) EXPECT_EQ(activate(rig, "9123456780", wrongFor(code)).status, 401);
        EXPECT_EQ(activate(rig, "9123456780", code).status, 200);
    }
}

TEST_P(OtpLimitsTest, OneAddressGuessingAcrossManyNumbersIsLockedForEveryNumber) {
    ASSERT_EQ(start(rig, "9123456780").status, 200);
    // Nineteen different numbers, 9000000110 to 9000000128, one guess each, so no number comes
    // near its own limit of five. No code was asked for on them, and the answer is the same 401 as
    // for a wrong code.
    for (int i = 0; i < 19; ++i) EXPECT_EQ(activate(rig, "90000001" + std::to_string(10 + i), "123456").status, 401);
    // The twentieth guess from this address is the one that locks it.
    const Answer last = activate(rig, "9000000199", "123456");
    EXPECT_EQ(last.body["error"], "Wrong OTP. That was the last try for now. Try again in 60 minutes.");
    // The right code for a number nobody guessed at is refused as well. The text leaves out "for
    // this number", which tells the address's lock from a number's.
    const Answer locked = activate(rig, "9123456780", rig.otpFor("9123456780"));
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.body["error"], "Too many wrong OTPs. Try again in 60 minutes.");
}

TEST_P(OtpLimitsTest, ANumberIsSentFiveCodesAnHour) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(start(rig, "9123456780").status, 200);
    const Answer refused = start(rig, "9123456780");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.body["error"], "Too many OTPs asked for. Try again in 60 minutes.");
    EXPECT_EQ(start(rig, "9123456781").status, 200) << "another number is its own";
    rig.advanceClock(60 * kMinute);
    EXPECT_EQ(start(rig, "9123456780").status, 200);
}

// Guards against a race in which several tries read the same count before any of them is written.
// Sixteen tries stay below the twenty an address is allowed, so only the number's limit can refuse
// them.
TEST_P(OtpLimitsTest, TriesAtOnceAreEachCountedSoNoMoreThanFiveAreChecked) {
    ASSERT_EQ(start(rig, "9123456780").status, 200);
    const std::string wrong = wrongFor(rig.otpFor("9123456780"));
    constexpr int kTries = 16;
    // Sized before the threads start: each one writes its own element, and the vector never moves
    // under them.
    std::vector<Answer> answers(kTries);
    std::vector<std::thread> guessers;
    for (int i = 0; i < kTries; ++i) guessers.emplace_back([&, i] { answers[i] = activate(rig, "9123456780", wrong); });
    for (std::thread& guesser : guessers) guesser.join();
    int checked = 0;
    for (const Answer& answer : answers) {
        ASSERT_TRUE(answer.status == 401 || answer.status == 429) << answer.bytes;
        // A 401 means the code was compared, a 429 that the try was refused before that. Of the 16
        // answers, 5 must be the first kind and 11 the second.
        checked += answer.status == 401;
    }
    EXPECT_EQ(checked, 5);
}

TEST_P(OtpLimitsTest, ALockHoldsOnAnotherServerOfTheSameDatabase) {
    ASSERT_EQ(start(rig, "9123456780").status, 200);
    const std::string code = rig.otpFor("9123456780");
    for (int i = 0; i < 5; ++i) activate(rig, "9123456780", wrongFor(code));

    // A second process, or this one started again: the tries live in the database.
    ServerRig other(GetParam(), {.sharing = &rig, .adjust = {}});
    // Each rig has its own clock, so the second is first brought level with the first and then
    // moved ten minutes on. That leaves 50 of the lock's 60 minutes.
    other.advanceClock(rig.nowMs() - other.nowMs() + 10 * kMinute);
    const Answer locked = activate(other, "9123456780", code);
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.body["error"], "Too many wrong OTPs. Try again in 50 minutes.");
}

// Runs every test once for each backend and puts the backend's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, OtpLimitsTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
