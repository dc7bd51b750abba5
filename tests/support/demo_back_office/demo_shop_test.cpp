#include "tests/support/demo_back_office/demo_shop.h"

#include <gtest/gtest.h>

#include "core/auth/auth_api.h"
#include "core/auth/trial_api.h"
#include "tests/support/account_call_test.h"

namespace morvane {
namespace {

using test::finish;
using test::Refusal;
using test::refusalOf;

class DemoShopTest : public test::AccountCallTest {
protected:
    DemoShopTest() { shop.serveOn(server); }

    QStringList said;
    demo::DemoShop shop{[this](const QString& line) { said.append(line); }};
    AuthApi api{http};
};

TEST_F(DemoShopTest, SignsInWithTheCredentialsItMadeAndSignsOut) {
    EXPECT_EQ(refusalOf(api.login(shop.credentials().username, QStringLiteral("guess"))),
              (Refusal{"Wrong username or password", "BAD_CREDENTIALS", 401}));

    const LoginResult session = finish(api.login(shop.credentials().username, shop.credentials().password));
    EXPECT_EQ(session.user.username, shop.credentials().username);
    EXPECT_EQ(finish(api.checkStatus(session.token)), session.user);

    finish(api.logoutCurrentDevice(session.token));
    EXPECT_EQ(refusalOf(api.checkStatus(session.token)), (Refusal{"Session expired", "UNAUTHORIZED", 401}));
}

TEST_F(DemoShopTest, OtpSignUpTakesTheCodeItPrintedAndTheNumberSignsInAgain) {
    TrialApi trial(http);
    const QString mobile = QStringLiteral("9876543210");
    const auto lastCode = [&] { return said.last().section(u' ', -1); };

    finish(trial.startOtp(QStringLiteral("91"), mobile));
    EXPECT_EQ(refusalOf(trial.activate(QStringLiteral("91"), mobile, QStringLiteral("000000x"), {})),
              (Refusal{"Wrong OTP", "BAD_OTP", 401}));
    EXPECT_EQ(refusalOf(trial.activate(QStringLiteral("91"), mobile, lastCode(), {})),
              (Refusal{"Tell us your shop's name", "INVALID_SHOP", 400}));
    const ActivationResult created = finish(
        trial.activate(QStringLiteral("91"), mobile, lastCode(),
                       {.businessType = QStringLiteral("cafe"), .shopName = QStringLiteral("Chai Point")}));
    EXPECT_TRUE(created.created);
    EXPECT_EQ(created.user.shopName, QStringLiteral("Chai Point"));

    finish(trial.startOtp(QStringLiteral("91"), mobile, true));
    const ActivationResult again =
        finish(trial.activate(QStringLiteral("91"), mobile, lastCode(), {.loginOnly = true}));
    EXPECT_FALSE(again.created);
    EXPECT_NE(again.token, created.token);
}

}  // namespace
}  // namespace morvane
