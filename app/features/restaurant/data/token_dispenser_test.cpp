// Where an order's token comes from: the shop's series on the back office while it answers, this
// counter's own marked sequence while it does not, across a day's change and a restart.
#include "features/restaurant/data/token_dispenser.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/business/business_profile_settings.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "features/restaurant/data/token_settings_store.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::ScriptedReply;

constexpr const char* kPath = "/api/token_number";

// The token store and the dispenser work on the box, the settings and the clock, so their pointers
// are declared below these and are destroyed before them.
class TokenDispenserTest : public ::testing::Test {
protected:
    TokenDispenserTest() {
        server.becomeBackOffice();
        profile.setFlag({.token = true});
        restart();
    }

    // The program started again over the same settings box.
    void restart() {
        // The dispenser keeps a reference to *tokens, so it has to go before the store it refers
        // to is replaced.
        dispenser.reset();
        tokens = std::make_unique<TokenSettingsStore>(settings, profile, clock);
        dispenser = std::make_unique<TokenDispenser>(TokenDispenser::Services{
            .store = *tokens,
            .clock = clock,
            .server = TokenNumberApi(HttpClient({.timers = &timers})),
            .sessionToken = [this] { return session; },
            .deviceId = [] { return QStringLiteral("c39fa1b2-0000-4000-8000-000000000001"); }});
    }
    QString next(const QDateTime& at) {
        // Runs the draw to its end and turns a missing token into "(none)", so a test can compare
        // plain strings.
        return test::finish(dispenser->next(at)).value_or(QStringLiteral("(none)"));
    }
    // Local time, since the dispenser takes the day from the local date.
    static QDateTime day(int d, int hour = 12) { return QDateTime(QDate(2026, 12, d), QTime(hour, 0)); }
    qsizetype asked() const {
        return std::ranges::count(server.requests(), QString::fromLatin1(kPath),
                                  &test::RecordedRequest::path);
    }

    test::FakeBackOffice server;
    test::FakeTimerSource timers;
    test::TempStowbox stowbox;
    stowbox::Box<stowbox::Value> settings = stowbox.box("settings");
    test::FakeClock clock;
    RestaurantModeSettings restaurantMode{settings};
    BusinessProfileSettings profile{settings, restaurantMode, clock};
    std::unique_ptr<TokenSettingsStore> tokens;
    std::unique_ptr<TokenDispenser> dispenser;
    QString session = QStringLiteral("tok-1");
};

TEST_F(TokenDispenserTest, WhileTheServerAnswersTheTokenIsTheShopsNextNumberInTheShopsWidth) {
    // The width comes from these options and not from the server, which sends a bare number: 12 in
    // 4 digits is 0012.
    tokens->setOptions({.startNumber = 5, .digits = 4, .dailyReset = true});
    server.on("POST", kPath, ScriptedReply::json(200, {{"ok", true}, {"number", 12}}));
    EXPECT_EQ(next(day(18, 23)), "0012");

    // The order of the members counts here too, since ordered_json keeps them as a sequence.
    const Json asked = server.lastRequestTo(kPath)->json();
    EXPECT_EQ(asked, (Json{{"action", "next"},
                           {"day", "20261218"},
                           {"daily_reset", true},
                           {"digits", 4},
                           {"start_number", 5}}));
    EXPECT_EQ(server.lastRequestTo(kPath)->header("Authorization"), "Bearer tok-1");
    EXPECT_FALSE(settings.containsKey(TokenSettingsStore::kSequenceKey))
        << "the counter's own sequence moved";
}

TEST_F(TokenDispenserTest, WithoutTheServersNumberTheCounterHandsOutItsOwnUnderItsMark) {
    struct Answer {
        const char* name;
        ScriptedReply reply;
    };
    // Each reply arrives but must not be used: 1000 does not fit three digits, 0 lies below the
    // first number, and "3" is text and not a number.
    const Answer answers[] = {
        {"refused", ScriptedReply::json(500, {{"ok", false}})},
        {"not ok", ScriptedReply::json(200, {{"ok", false}, {"number", 3}})},
        {"no whole number", ScriptedReply::json(200, {{"ok", true}, {"number", "3"}})},
        {"past the width", ScriptedReply::json(200, {{"ok", true}, {"number", 1000}})},
        {"below the start", ScriptedReply::json(200, {{"ok", true}, {"number", 0}})},
    };
    int own = 0;
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.name);
        server.on("POST", kPath, answer.reply);
        // The own sequence moves by one for each unusable answer, from C39F-001 to C39F-005, with
        // no number skipped or given twice.
        EXPECT_EQ(next(day(18)), QStringLiteral("C39F-%1").arg(++own, 3, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(asked(), std::size(answers));

    // Signed out: the server is not asked at all.
    session.clear();
    // The session is read at each draw, so clearing it takes effect without a restart.
    EXPECT_EQ(next(day(18)), "C39F-006");
    EXPECT_EQ(asked(), std::size(answers));
}

TEST_F(TokenDispenserTest, ASlowServerIsGivenUpAndTheOwnTokenIsNeverTakenBack) {
    server.on("POST", kPath, ScriptedReply{.status = 200, .body = R"({"ok":true,"number":7})", .held = true});
    test::StartedTask<std::optional<QString>> drawing(dispenser->next(day(18)));
    // The request must have reached the server before the timers move, or the test would not show
    // a wait being cut off.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldCount() > 0; }));
    // One millisecond past the limit; the fake timers let it pass without a real wait.
    timers.advance(TokenNumberApi::kTimeout.count() + 1);
    EXPECT_EQ(drawing.result(), "C39F-001");
    server.releaseHeld();  // the server's 7 comes too late: a gap in its series, no second token
    server.on("POST", kPath, ScriptedReply::json(503, {{"ok", false}}));
    EXPECT_EQ(next(day(18)), "C39F-002") << "the late answer was taken for the next token";
}

TEST_F(TokenDispenserTest, TheOwnSequenceStartsAgainOnANewDayAndRunsOnAfterARestart) {
    server.on("POST", kPath, ScriptedReply::json(503, {{"ok", false}}));
    EXPECT_EQ(next(day(18)), "C39F-001");
    EXPECT_EQ(next(day(18, 23)), "C39F-002");
    // The token store is built anew while the settings box stays, so the 003 below shows that the
    // sequence is kept in the box.
    restart();
    EXPECT_EQ(next(day(18, 23)), "C39F-003") << "a restart gave a token of the day again";
    // Only an hour after the last draw, but the date has changed.
    EXPECT_EQ(next(day(19, 0)), "C39F-001");

    server.on("POST", kPath, ScriptedReply::json(200, {{"ok", true}, {"number", 4}}));
    // The shop's number comes without the mark and follows the server's 4, not the own sequence,
    // which stands at 1.
    EXPECT_EQ(next(day(19)), "004");
    EXPECT_EQ(server.lastRequestTo(kPath)->json().value("day", ""), "20261219");
}

TEST_F(TokenDispenserTest, TokensOffGiveNoneAndAskNothing) {
    // The flag changes after the dispenser was built, so the switch has to be read at each draw.
    profile.setFlag({.token = false});
    EXPECT_EQ(next(day(18)), "(none)");
    EXPECT_EQ(asked(), 0);
    EXPECT_FALSE(settings.containsKey(TokenSettingsStore::kSequenceKey));
}

}  // namespace
}  // namespace morvane
