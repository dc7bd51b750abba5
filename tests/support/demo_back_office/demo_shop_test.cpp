/*
 * Drives the demo shop through the program's own sign-in and sign-up clients, so that requests,
 * replies and refusals are checked together as the program sees them. The fixture serves a shop
 * from a state file in a temporary folder and collects each line it says, which is where the tests
 * read the OTP codes. A restart builds a second shop over the same file, which shows what was
 * written down and what lived in memory only. An OTP has to be started before the activation that
 * uses its code.
 */
#include "tests/support/demo_back_office/demo_shop.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "core/auth/auth_api.h"
#include "core/auth/auth_session.h"
#include "core/auth/trial_api.h"
#include "tests/support/account_call_test.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::finish;
using test::Refusal;
using test::refusalOf;

const QString kIndia = QStringLiteral("91");

class DemoShopTest : public test::AccountCallTest {
protected:
    // Runs in the constructor's body, when all members exist, so the folder and the list of lines
    // are ready for the shop.
    DemoShopTest() { restart(); }

    // A new server process over the same state file.
    void restart() {
        // The old shop goes first, so the new one starts from the file alone. The routes on
        // `server` still lead to the old shop until `serveOn` runs again, so no call may be made
        // in between.
        shop.reset();
        shop = std::make_unique<demo::DemoShop>(stateFile(), [this](const QString& line) { said.append(line); });
        shop->serveOn(server);
    }
    QString stateFile() const { return m_folder.filePath(QStringLiteral("demo/state.json")); }
    // Takes the text after the last space: "OTP for +91 9876543210: 123456" gives 123456. At least
    // one line must have been said.
    QString lastCode() const { return said.last().section(u' ', -1); }

    // A new shop signed up the way the sign-up screen does it: the check of the number, then the
    // shop's profile.
    ActivationResult signUp(const QString& mobile, const QString& shopName, const QString& type) {
        finish(trial.startOtp(kIndia, mobile));
        ActivationResult verified = finish(trial.activate(kIndia, mobile, lastCode(), {.authOnly = true}));
        EXPECT_TRUE(verified.needsProfile);
        // `completeProfile` is given no token, and the shop answers it only for a signed-in call,
        // so the session has to be saved first.
        AuthSession::instance().save(verified.token, verified.user);
        finish(trial.completeProfile(type, shopName));
        // This is the reply from before the shop was named: its token and user id hold, but its
        // shop name is still empty.
        return verified;
    }

    QTemporaryDir m_folder;
    // Declared before `shop`, so it outlives the shop whose callback appends to it.
    QStringList said;
    std::unique_ptr<demo::DemoShop> shop;
    AuthApi api{http};
    TrialApi trial{http};
};

TEST_F(DemoShopTest, SignsInWithTheCredentialsItMadeAndSignsOut) {
    // A refusal is compared as a whole: message, code and status.
    EXPECT_EQ(refusalOf(api.login(shop->credentials().username, QStringLiteral("guess"))),
              (Refusal{"Wrong username or password", "BAD_CREDENTIALS", 401}));

    const LoginResult session = finish(api.login(shop->credentials().username, shop->credentials().password));
    EXPECT_EQ(session.user.username, shop->credentials().username);
    EXPECT_EQ(finish(api.checkStatus(session.token)), session.user);
    // Its shop has no name yet, so the program's first-run wizard asks for one.
    EXPECT_EQ(session.shop->at("name"), "");
    EXPECT_TRUE(session.user.shopName.isEmpty());

    finish(api.logoutCurrentDevice(session.token));
    EXPECT_EQ(refusalOf(api.checkStatus(session.token)), (Refusal{"Session expired", "UNAUTHORIZED", 401}));

    // Once a counter synced the shop's name, the next sign-in carries it: a second counter skips
    // the first-run wizard.
    shop->nameShopsBy([id = session.user.id](int account) { return account == id ? QStringLiteral("Chai Point") : QString(); });
    const LoginResult second = finish(api.login(shop->credentials().username, shop->credentials().password));
    EXPECT_EQ(second.shop->at("name"), "Chai Point");
    EXPECT_EQ(second.user.shopName, "Chai Point");
    // The status call carries the synced name too, as it builds the user record the same way as a
    // sign-in.
    EXPECT_EQ(finish(api.checkStatus(second.token))->shopName, "Chai Point");
}

TEST_F(DemoShopTest, TakesTheNumberInEveryFormTheProgramSendsIt) {
    // The sign-up page sends the number as its field shows it; other callers send it bare or with
    // the country's prefix.
    for (const char* typed : {"98765 43210", "+91 98765 43210", "9876543210", "+919876543210", "09876543210"}) {
        SCOPED_TRACE(typed);
        finish(trial.startOtp(kIndia, QString::fromLatin1(typed)));
        // Cuts the line at its first colon, which drops the random code and leaves the number as
        // the shop read it.
        EXPECT_EQ(said.last().section(u':', 0, 0), QStringLiteral("OTP for +91 9876543210"));
        // The code was asked for with another spelling of the number, so this succeeds only if
        // both are read as the same number. The first round creates the account and the later ones
        // sign in to it.
        const ActivationResult signedIn =
            finish(trial.activate(kIndia, QStringLiteral("98765 43210"), lastCode(), {.authOnly = true}));
        EXPECT_EQ(signedIn.user.username, QStringLiteral("9876543210"));
    }
    // Nine digits, one short of an Indian mobile number.
    EXPECT_EQ(refusalOf(trial.startOtp(kIndia, QStringLiteral("98765 4321"))),
              (Refusal{"Enter a valid mobile number", "BAD_MOBILE", 400}));
    // The country code is given twice here, on its own and inside the number, and must show up
    // only once in the line.
    finish(trial.startOtp(QStringLiteral("44"), QStringLiteral("+44 7911 123456")));
    EXPECT_EQ(said.last().section(u':', 0, 0), QStringLiteral("OTP for +44 7911123456"));
}

TEST_F(DemoShopTest, ANewNumberWithoutAShopNameIsAskedForOneAndTheSameCodeMakesTheShop) {
    const QString mobile = QStringLiteral("98765 43210");
    finish(trial.startOtp(kIndia, mobile));
    // The letter makes this differ from any code drawn, as those hold digits only. The refusal
    // leaves the real code valid for the next calls.
    EXPECT_EQ(refusalOf(trial.activate(kIndia, mobile, QStringLiteral("000000x"), {})),
              (Refusal{"Wrong OTP", "BAD_OTP", 401}));
    // The code is right but no shop name comes with it. `lastCode` stays the same up to the next
    // successful call, which shows that this refusal did not spend it.
    EXPECT_EQ(refusalOf(trial.activate(kIndia, mobile, lastCode(), {})),
              (Refusal{"Tell us your shop's name", "INVALID_SHOP", 400}));
    const ActivationResult created = finish(trial.activate(
        kIndia, mobile, lastCode(), {.businessType = QStringLiteral("cafe"), .shopName = QStringLiteral("Chai Point")}));
    EXPECT_TRUE(created.created);
    EXPECT_FALSE(created.needsProfile);
    EXPECT_EQ(created.user.shopName, QStringLiteral("Chai Point"));
    EXPECT_EQ(*created.shop, (Json{{"name", "Chai Point"}, {"phone_number", "9876543210"}}));
    EXPECT_EQ(created.businessProfile->at("type"), "cafe");

    // The code was spent when the shop was created, so signing in again needs a new one.
    finish(trial.startOtp(kIndia, mobile, true));
    const ActivationResult again = finish(trial.activate(kIndia, mobile, lastCode(), {.loginOnly = true}));
    EXPECT_FALSE(again.created);
    EXPECT_NE(again.token, created.token);
    EXPECT_EQ(again.user.id, created.user.id);
}

TEST_F(DemoShopTest, SignInByNumberIsRefusedForANumberWithoutAShop) {
    finish(trial.startOtp(kIndia, QStringLiteral("91234 56789"), true));
    // The code is right, so the refusal comes from the missing account and not from the OTP check.
    EXPECT_EQ(refusalOf(trial.activate(kIndia, QStringLiteral("91234 56789"), lastCode(), {.loginOnly = true})),
              (Refusal{"No shop is registered with this number", "NO_ACCOUNT", 404}));
}

TEST_F(DemoShopTest, ARestartKeepsEveryShopAccountAndSession) {
    const ActivationResult chai = signUp(QStringLiteral("98765 43210"), QStringLiteral("Chai Point"), QStringLiteral("cafe"));
    const ActivationResult bakery =
        signUp(QStringLiteral("91234 56789"), QStringLiteral("Roti Ghar"), QStringLiteral("bakery"));
    // Copied by value, since `credentials` returns a reference into the shop that `restart`
    // destroys.
    const demo::DemoShop::Credentials before = shop->credentials();
    const LoginResult byPassword = finish(api.login(before.username, before.password));

    restart();

    // The casts give the list a single pointer type, as two of the sessions are activation results
    // and the third is a plain login result.
    for (const LoginResult* session : {static_cast<const LoginResult*>(&chai), static_cast<const LoginResult*>(&bakery),
                                       &byPassword})
        EXPECT_EQ(finish(api.checkStatus(session->token))->id, session->user.id) << session->user.username.toStdString();
    // Codes are not in the state file, so the restarted shop needs to send a new one.
    finish(trial.startOtp(kIndia, QStringLiteral("98765 43210"), true));
    const ActivationResult again =
        finish(trial.activate(kIndia, QStringLiteral("98765 43210"), lastCode(), {.loginOnly = true}));
    EXPECT_EQ(again.user.id, chai.user.id);
    EXPECT_EQ(again.shop->at("name"), "Chai Point");
    EXPECT_EQ(again.businessProfile->at("type"), "cafe");

    // The username stays; the password is made anew, so only its hash was ever written down.
    EXPECT_EQ(shop->credentials().username, before.username);
    EXPECT_EQ(refusalOf(api.login(before.username, before.password)),
              (Refusal{"Wrong username or password", "BAD_CREDENTIALS", 401}));
    EXPECT_EQ(finish(api.login(shop->credentials().username, shop->credentials().password)).user.id,
              byPassword.user.id);
}

TEST_F(DemoShopTest, TheStateFileHoldsNoTokenOrPassword) {
    const ActivationResult chai = signUp(QStringLiteral("98765 43210"), QStringLiteral("Chai Point"), QStringLiteral("cafe"));
    const LoginResult byPassword = finish(api.login(shop->credentials().username, shop->credentials().password));

    QFile file(stateFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // Shows that the file read really holds the shop's state; without it the checks below would
    // pass on an empty file too.
    EXPECT_TRUE(written.contains("Chai Point"));
    for (const QString& secret : {chai.token, byPassword.token, shop->credentials().password})
        EXPECT_FALSE(written.contains(secret.toUtf8())) << secret.toStdString();
}

TEST_F(DemoShopTest, ADamagedStateFileIsRefusedAndKept) {
    // No running shop is left that could write the file while the test damages it.
    shop.reset();
    QFile file(stateFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The JSON breaks off inside the accounts array, so it cannot be parsed.
    file.write("{\"version\": 1, \"accounts\": [");
    file.close();

    EXPECT_THROW(restart(), std::runtime_error);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The same bytes as before show that the constructor threw without writing a fresh state over
    // the damaged one.
    EXPECT_EQ(file.readAll(), QByteArray("{\"version\": 1, \"accounts\": ["));
}

}  // namespace
}  // namespace morvane
