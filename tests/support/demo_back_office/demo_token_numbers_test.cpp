// The demo server's order tokens, asked for the way the program asks: one series per shop and
// business day, never the same number twice however many counters ask at once, kept across
// restarts.
#include "tests/support/demo_back_office/demo_token_numbers.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "core/auth/auth_api.h"
#include "core/auth/trial_api.h"
#include "features/restaurant/data/token_number_api.h"
#include "tests/support/account_call_test.h"
#include "tests/support/demo_back_office/demo_shop.h"

namespace morvane {
namespace {

using test::finish;

class DemoTokenNumbersTest : public test::AccountCallTest {
protected:
    DemoTokenNumbersTest() {
        restart();
        token = signIn(shop->credentials().username, shop->credentials().password);
    }

    // A new server process over the same files.
    void restart() {
        tokens.reset();
        shop.reset();
        shop = std::make_unique<demo::DemoShop>(stateFile(), [this](const QString& line) { said = line; });
        tokens = std::make_unique<demo::DemoTokenNumbers>(stateFile(), *shop, [this] { return nowMs; });
        shop->serveOn(server);
        tokens->serveOn(server);
    }
    QString signIn(const QString& username, const QString& password) {
        return finish(AuthApi(http).login(username, password)).token;
    }
    // A shop of its own, signed up by OTP.
    QString signUpAnotherShop() {
        TrialApi trial{http};
        finish(trial.startOtp(QStringLiteral("91"), QStringLiteral("91234 56789")));
        return finish(trial.activate(QStringLiteral("91"), QStringLiteral("91234 56789"),
                                     said.section(u' ', -1), {.authOnly = true}))
            .token;
    }
    QString stateFile() const { return m_folder.filePath(QStringLiteral("demo/state.json")); }
    int next(const QString& as, const char* day = "20261218", TokenNumberOptions options = {}) {
        return finish(api.next(as, QString::fromLatin1(day), options)).value_or(-1);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<demo::DemoShop> shop;
    std::unique_ptr<demo::DemoTokenNumbers> tokens;
    TokenNumberApi api{http};
    QString token;
    QString said;  // the server's last line to the person running it
    // The server's clock: noon of the last day the tests below ask for.
    std::int64_t nowMs = QDateTime(QDate(2026, 12, 21), QTime(12, 0)).toMSecsSinceEpoch();
};

TEST_F(DemoTokenNumbersTest,
       EveryCounterOfTheShopDrawsFromOneSeriesThatSurvivesARestartAndStartsAgainEachDay) {
    const QString otherCounter = signIn(shop->credentials().username, shop->credentials().password);
    EXPECT_EQ(next(token), 1);
    EXPECT_EQ(next(otherCounter), 2);
    EXPECT_EQ(next(token), 3);

    restart();
    EXPECT_EQ(next(otherCounter), 4) << "the series did not survive a restart";
    EXPECT_EQ(next(token, "20261219"), 1);
    EXPECT_EQ(next(token, "20261218"), 2) << "a counter whose clock is a day behind starts that day again";

    const TokenNumberOptions running{.startNumber = 50, .digits = 2, .dailyReset = false};
    EXPECT_EQ(next(token, "20261220", running), 50) << "below the start";
    EXPECT_EQ(next(token, "20261221", running), 51) << "a series without daily reset runs on";
    for (int n = 52; n <= 99; ++n) next(token, "20261221", running);
    EXPECT_EQ(next(token, "20261221", running), 50) << "past the width";
}

// A counter whose date said 2100 once moved the shop's series to 2100: every other counter's day
// came before it, so none ever started a day's series again.
TEST_F(DemoTokenNumbersTest, ACounterWhoseDateIsYearsAheadDrawsFromTodaysSeriesAndMovesNoDay) {
    const QString ahead = signIn(shop->credentials().username, shop->credentials().password);
    EXPECT_EQ(next(token, "20261221"), 1);
    EXPECT_EQ(next(ahead, "21000101"), 2);
    EXPECT_EQ(next(token, "20261221"), 3);

    nowMs += 24 * 60 * 60 * 1000;
    EXPECT_EQ(next(token, "20261222"), 1) << "the next day did not start its own series";
    EXPECT_EQ(next(ahead, "21000101"), 2);
}

TEST_F(DemoTokenNumbersTest, CallsInFlightTogetherEachGetTheirOwnNumber) {
    std::vector<std::unique_ptr<test::StartedTask<std::optional<int>>>> calls;
    for (int i = 0; i < 12; ++i)
        calls.push_back(std::make_unique<test::StartedTask<std::optional<int>>>(
            api.next(token, QStringLiteral("20261218"), TokenNumberOptions{})));
    std::set<int> numbers;
    for (auto& call : calls) numbers.insert(call->result().value_or(-1));
    EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST_F(DemoTokenNumbersTest, ShopsHaveSeriesOfTheirOwnAndOnlyASignedInCounterGetsANumber) {
    EXPECT_EQ(next(token), 1);
    const QString otherShop = signUpAnotherShop();
    EXPECT_EQ(next(otherShop), 1);
    EXPECT_EQ(next(QStringLiteral("not-a-session")), -1);
    EXPECT_EQ(next(token), 2);
    EXPECT_EQ(next(otherShop), 2);
}

}  // namespace
}  // namespace morvane
