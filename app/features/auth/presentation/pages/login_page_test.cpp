// The sign-in screen driven as a user against the stand-in back office: both modes, the refusals
// and failures it shows, and what a successful sign-in stores and where it goes.
#include "features/auth/presentation/pages/login_page.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/auth/auth_session.h"
#include "core/auth/permission_service.h"
#include "core/business/business_type.h"
#include "core/i18n/app_language_settings.h"
#include "core/sync/setting_reads.h"
#include "core/widgets/otp_digit_boxes.h"
#include "core/widgets/otp_verified_burst.h"
#include "core/widgets/primary_button.h"
#include "features/auth/presentation/auth_routes.h"
#include "tests/support/sign_in_screen_test.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::ScriptedReply;

// Tests put a reply on the fixture's `server`, type and click as a user would, then wait for
// busy() to fall or for a route to land in `visited`. Widgets are found by object name, so a name
// changed in the page shows up here as a null pointer at run time, not as a compile error. Time
// limits and pauses of the page run on `timers`, which a test moves on by hand.
class LoginPageTest : public test::SignInScreenTest {
protected:
    // Called a second time, it builds the new page before the assignment deletes the old one, so
    // tests that reopen the screen call close() first. 600 wide keeps the page under the 960 where
    // the wide layout starts.
    LoginPage& open(bool passwordMode = false) {
        m_page = std::make_unique<LoginPage>(services(), passwordMode);
        m_page->resize(600, 900);
        m_page->show();
        return *m_page;
    }
    void close() { m_page.reset(); }

    // Searches the whole tree below the page at each call, so it sees widgets made or deleted
    // since the last one. Null means no child has both this name and this type; the tests of the
    // verified layer use that null as "the layer is not up".
    template <class T>
    T* child(const char* name) {
        return m_page->findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* field(const char* name) { return child<QLineEdit>(name); }
    // An empty result means no error is shown. isHidden() looks at the box's own state, so text
    // left over in a hidden box does not count.
    QString errorShown() {
        QLabel* box = child<QLabel>("loginError");
        return box->isHidden() ? QString() : box->text();
    }
    // PrimaryButton wraps the real button, so the click has to go to the inner one. It returns
    // with the request still running; callers wait for the outcome themselves.
    void submit() { QTest::mouseClick(child<PrimaryButton>("loginSubmit")->button(), Qt::LeftButton); }
    bool settled() { return !m_page->busy(); }
    // A failed ASSERT leaves this helper, not the test that called it. qWaitFor runs the event
    // loop meanwhile, which is what lets replies arrive.
    void waitSettled() { ASSERT_TRUE(QTest::qWaitFor([this] { return settled(); })); }
    // The boxes take their keys through one field. The sixth digit starts the check by itself, so
    // no submit() follows.
    void typeCode(const QString& digits) { QTest::keyClicks(child<OtpDigitBoxes>("loginCode")->field(), digits); }
    // The path must have been requested before, as the result is dereferenced without a check.
    Json lastBody(const char* path) { return server.lastRequestTo(QString::fromLatin1(path))->json(); }

    // Number entry through to the code step, with the server's answer to the send.
    void sendCodeTo(const QString& number, Json reply) {
        // The digits are added to what the field already holds. Callers build on that: "" sends
        // the number left from an earlier try again, and "8" after "1234567" sends "12345678".
        server.on("POST", "/api/trial_otp_start", ScriptedReply::json(200, std::move(reply)));
        QTest::keyClicks(field("loginMobile"), number);
        submit();
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_page->codeSent(); }));
        // The code step alone is not enough to go on: until busy() falls the controls do nothing,
        // and digits typed by the caller would be lost.
        waitSettled();
    }

    // Held by the derived class, so it is destroyed before the server, timers and database of the
    // base fixture that its services work with.
    std::unique_ptr<LoginPage> m_page;
};

// The form is checked before anything is sent, so the labels can be read straight after the click
// without a wait.
TEST_F(LoginPageTest, EmptyPasswordFieldsShowRequiredAndSendNothing) {
    open(true);
    submit();
    EXPECT_FALSE(child<QLabel>("loginUsernameRequired")->isHidden());
    EXPECT_FALSE(child<QLabel>("loginPasswordRequired")->isHidden());

    // Blanks are no username; a password of blanks is still a password.
    QTest::keyClicks(field("loginUsername"), "   ");
    QTest::keyClicks(field("loginPassword"), " ");
    submit();
    // The three blanks count as empty and keep this label up, while the single blank clears the
    // one for the password. One missing field is enough to stop the request.
    EXPECT_FALSE(child<QLabel>("loginUsernameRequired")->isHidden());
    EXPECT_TRUE(child<QLabel>("loginPasswordRequired")->isHidden());
    EXPECT_EQ(child<QLabel>("loginUsernameRequired")->text(), "Required");
    EXPECT_FALSE(server.lastRequestTo("/api/login"));
}

TEST_F(LoginPageTest, ADeactivatedAccountShowsTheServersTextAndStoresNothing) {
    server.on("POST", "/api/login",
              ScriptedReply::json(403, {{"ok", false}, {"code", "INACTIVE"}, {"error", "<b>Account deactivated</b>"}}));
    open(true);
    QTest::keyClicks(field("loginUsername"), "asha");
    QTest::keyClicks(field("loginPassword"), "pw");
    submit();
    // Read before the wait below lets the reply in, so the request is still running and the mode
    // chips must be disabled.
    EXPECT_TRUE(m_page->busy());
    EXPECT_FALSE(child<QPushButton>("loginModeMobile")->isEnabled());
    waitSettled();
    EXPECT_EQ(errorShown(), "<b>Account deactivated</b>");
    // text() returns the same string in either format, so the format needs its own check: under
    // Qt's default, AutoText, the tags would be rendered as bold instead of shown.
    EXPECT_EQ(child<QLabel>("loginError")->textFormat(), Qt::PlainText);
    EXPECT_FALSE(AuthSession::instance().isLoggedIn());
    EXPECT_TRUE(visited.isEmpty());
    EXPECT_TRUE(entered.isEmpty());
}

TEST_F(LoginPageTest, APasswordSignInStoresTheSessionAndLandsOnTheSplash) {
    Json reply = signedInReply(ownerJson());
    reply["app_language"] = "hi";
    server.on("POST", "/api/login", ScriptedReply::json(200, reply));
    open(true);
    // The username is trimmed to "owner" before it is sent; the password goes out as " pa ss ",
    // with its blanks at both ends and inside.
    QTest::keyClicks(field("loginUsername"), "  owner ");
    QTest::keyClicks(field("loginPassword"), " pa ss ");
    QTest::keyClick(field("loginPassword"), Qt::Key_Return);
    // Navigation comes after the session is stored and the shop entered, so once a route is in
    // `visited` the checks below can read the results without further waits.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !visited.isEmpty(); }));

    EXPECT_EQ(lastBody("/api/login")["username"], "owner");
    EXPECT_EQ(lastBody("/api/login")["password"], " pa ss ");
    EXPECT_EQ(AuthSession::instance().token(), "tok-new");
    EXPECT_EQ(AuthSession::instance().user()->id, 12);
    EXPECT_EQ(visited, QStringList{"/splash"});
    ASSERT_EQ(entered.size(), 1);
    EXPECT_EQ(entered[0].shop, (Json{{"name", "Chai Point"}}));
    EXPECT_EQ(businessProfile.type(), BusinessType::cafe);
    EXPECT_EQ(AppLanguageSettings::current(), AppLang::hi);
    EXPECT_EQ(accountChecks, 1);
    EXPECT_FALSE(database.settings().get("staff_role_v1"));  // an owner's sign-in sets no role
    // The route can be recorded while the page's coroutine still has steps to run; waiting for
    // busy() to fall lets it finish before the page is deleted.
    waitSettled();
}

// Enter in the username field moves on to the password, Enter there signs in, and a press of the
// button while that request runs sends nothing more: one sign-in reaches the server once.
TEST_F(LoginPageTest, OnePasswordSignInReachesTheServerOnceByEnterOrByTheButton) {
    // Counts afresh from the server's record at each call, so the same lambda serves before and
    // after the second attempt.
    const auto logins = [this] {
        return std::count_if(server.requests().begin(), server.requests().end(),
                             [](const test::RecordedRequest& r) { return r.path == "/api/login"; });
    };
    ScriptedReply refused = ScriptedReply::json(401, {{"ok", false}, {"error", "Wrong username or password"}});
    // A held reply stays with the server until releaseHeld(). That gives a certain window in which
    // the first request is running, whatever the speed of the machine.
    refused.held = true;
    server.on("POST", "/api/login", refused);
    open(true);
    QTest::keyClicks(field("loginUsername"), "owner");
    QTest::keyClick(field("loginUsername"), Qt::Key_Return);
    QTest::keyClicks(field("loginPassword"), "secret");
    QTest::keyClick(field("loginPassword"), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldCount() == 1; }));
    // One more click and one more Return while the reply is held. Had either got through, logins()
    // would be above 1 after the release.
    submit();
    QTest::keyClick(field("loginPassword"), Qt::Key_Return);
    server.releaseHeld();
    waitSettled();
    EXPECT_EQ(logins(), 1);
    EXPECT_EQ(errorShown(), "Wrong username or password");

    submit();  // a new attempt after the answer is a new request
    // The same script holds this reply too: the count fell to 0 with the release and rises to 1
    // again, so the second attempt needs its own releaseHeld().
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldCount() == 1; }));
    server.releaseHeld();
    waitSettled();
    EXPECT_EQ(logins(), 2);
}

TEST_F(LoginPageTest, AStaffSignInStoresTheServersRoleAndAnEmptyOneGetsTheFewestRights) {
    // `stored` is what the settings must hold after the sign-in. "Manager" is recognised despite
    // its capital; a role the program does not know, like "boss", does not stop the sign-in but
    // gets the least privileged role.
    const struct {
        const char* serverRole;
        StaffRole stored;
    } cases[] = {
        {"cashier", StaffRole::cashier},
        {"Manager", StaffRole::manager},
        // Read as a device's stored role, an empty text would be the owner.
        {"", PermissionService::leastPrivilegedRole()},
        {"boss", PermissionService::leastPrivilegedRole()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serverRole);
        Json user = ownerJson();
        user["is_staff"] = true;
        user["staff_id"] = 7;
        user["staff_role"] = c.serverRole;
        server.on("POST", "/api/login", ScriptedReply::json(200, signedInReply(user)));
        open(true);
        QTest::keyClicks(field("loginUsername"), "asha");
        QTest::keyClicks(field("loginPassword"), "pw");
        submit();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !visited.isEmpty(); }));
        // Compared with the program's own name for the role, not the server's spelling, so
        // "Manager" has to be stored in the form staffRoleName() gives.
        EXPECT_EQ(settingText(database.settings().get("staff_role_v1")), staffRoleName(c.stored));
        // Left filled, `visited` would end the next case's wait at once, before its sign-in had
        // stored anything. The session is cleared for the same reason: each case has to start
        // signed out.
        visited.clear();
        AuthSession::instance().clear();
        close();
    }
}

TEST_F(LoginPageTest, AnUnreachableServerNamesTheAddressItTried) {
    // This reply is never released, so the request can end only by its time limit.
    server.on("POST", "/api/login", ScriptedReply{.held = true});
    open(true);
    QTest::keyClicks(field("loginUsername"), "asha");
    QTest::keyClicks(field("loginPassword"), "pw");
    submit();
    // The request has to be under way before the timers move: advancing them earlier would not
    // touch a time limit that has not started yet.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldCount() > 0; }));
    timers.advance(120'000);
    waitSettled();
    // The test server's port is not fixed, so the text is compared up to the port and again from
    // the closing bracket.
    EXPECT_TRUE(errorShown().startsWith("Cannot reach server. Check internet and API URL (http://127.0.0.1:"));
    EXPECT_TRUE(errorShown().endsWith(")."));
    EXPECT_FALSE(AuthSession::instance().isLoggedIn());
}

TEST_F(LoginPageTest, TheCodeIsSentCheckedWhenCompleteAndARefusedOneEmptiesTheBoxes) {
    open();
    EXPECT_EQ(m_page->mode(), LoginMode::mobile);
    // Ten digits, so the length is right; the leading 5 is what makes it no Indian mobile number.
    QTest::keyClicks(field("loginMobile"), "5876543210");
    submit();
    EXPECT_EQ(errorShown(), "Enter a valid 10-digit Indian mobile number");
    EXPECT_FALSE(server.lastRequestTo("/api/trial_otp_start"));
    // sendCodeTo() adds to the field, and the refused number would otherwise stand in front of the
    // new one.
    field("loginMobile")->clear();

    ASSERT_NO_FATAL_FAILURE(sendCodeTo("9876543210", {{"ok", true}, {"phone_masked", "98xxxxxx10"}}));
    const Json sent = lastBody("/api/trial_otp_start");
    EXPECT_EQ(sent["purpose"], "login");
    EXPECT_EQ(sent["country_code"], "91");
    EXPECT_EQ(sent["mobile"], "9876543210");
    EXPECT_EQ(errorShown(), "");
    // The reply names no channel, so the text falls back to WhatsApp; the masked number is shown
    // just as the server wrote it.
    EXPECT_EQ(child<QLabel>("loginCodeSentTo")->text(), "Enter the 6-digit code sent on WhatsApp to 98xxxxxx10.");
    // This step has no use for the button, because the last digit sends the code.
    EXPECT_TRUE(child<PrimaryButton>("loginSubmit")->isHidden());

    server.on("POST", "/api/trial_activate", ScriptedReply::json(401, {{"ok", false}, {"error", "Wrong OTP"}}));
    typeCode("111111");
    ASSERT_TRUE(QTest::qWaitFor([this] { return errorShown() == "Wrong OTP"; }));
    EXPECT_EQ(child<OtpDigitBoxes>("loginCode")->digits(), "");
    EXPECT_FALSE(child<OtpVerifiedBurst>("otpVerifiedBurst"));
    // The error text can appear before the request has fully ended, and digits typed while busy()
    // holds would not be taken.
    waitSettled();

    // Takes the place of the 401 scripted above for the same path, so the second code is accepted.
    server.on("POST", "/api/trial_activate", ScriptedReply::json(200, signedInReply(ownerJson())));
    typeCode("123456");
    ASSERT_TRUE(QTest::qWaitFor([this] { return child<OtpVerifiedBurst>("otpVerifiedBurst") != nullptr; }));
    const Json check = lastBody("/api/trial_activate");
    EXPECT_EQ(check["otp"], "123456");
    EXPECT_EQ(check["mode"], "login");
    // A typed code leaves the key out altogether instead of sending false; the missed-call sign-in
    // sends it as true.
    EXPECT_FALSE(check.contains("missed_call"));
    // The overlay holds the screen for its pause; only then is the session entered.
    EXPECT_TRUE(m_page->busy());
    EXPECT_FALSE(AuthSession::instance().isLoggedIn());
    // The pause runs on the fixture's timers, so the sign-in stays at the overlay until this line,
    // however long the wait above took.
    timers.advance(900);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !visited.isEmpty(); }));
    EXPECT_EQ(visited, QStringList{"/splash"});
    EXPECT_EQ(AuthSession::instance().token(), "tok-new");
}

TEST_F(LoginPageTest, AShopEntryThatFailsLiftsTheVerifiedLayerAndSaysSo) {
    // A copy of the fixture's services with one step swapped: the code check still succeeds and
    // the failure comes from the shop entry after it.
    SignInServices failing = services();
    failing.enterShop = [](std::optional<Json>, std::optional<Json>) -> QCoro::Task<> {
        throw std::runtime_error("the shop box could not be written");
        // Never reached, but it makes the lambda a coroutine. Without it the exception would be
        // thrown by the call itself instead of being kept in the task and rethrown where the page
        // awaits it.
        co_return;
    };
    m_page = std::make_unique<LoginPage>(failing, false);
    m_page->show();
    ASSERT_NO_FATAL_FAILURE(sendCodeTo("9876543210", {{"ok", true}}));
    server.on("POST", "/api/trial_activate", ScriptedReply::json(200, signedInReply(ownerJson())));
    typeCode("123456");
    ASSERT_TRUE(QTest::qWaitFor([this] { return child<OtpVerifiedBurst>("otpVerifiedBurst") != nullptr; }));
    timers.advance(900);
    waitSettled();
    // Left up, the layer would cover the screen for good.
    EXPECT_FALSE(child<OtpVerifiedBurst>("otpVerifiedBurst"));
    // A failure after the server's yes is shown with the same opening words as a lost connection,
    // and navigation, which comes after the shop entry, does not happen.
    EXPECT_TRUE(errorShown().startsWith("Cannot reach server."));
    EXPECT_TRUE(visited.isEmpty());
}

TEST_F(LoginPageTest, TheCodeStepNamesTheChannelTheServerUsed) {
    // The second reply has neither channel nor masked number, so both fallbacks show: "on
    // WhatsApp" and "your number".
    const struct {
        Json reply;
        const char* line;
    } cases[] = {
        {{{"ok", true}, {"channel", "sms"}, {"phone_masked", "+44 77xxxx23"}},
         "Enter the 6-digit code sent by SMS to +44 77xxxx23."},
        {{{"ok", true}}, "Enter the 6-digit code sent on WhatsApp to your number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        open();
        ASSERT_NO_FATAL_FAILURE(sendCodeTo("9876543210", c.reply));
        EXPECT_EQ(child<QLabel>("loginCodeSentTo")->text(), c.line);
        // isVisible() also takes hidden parents into account, so the check holds when the
        // missed-call step is hidden as a whole and the label itself is not.
        EXPECT_FALSE(child<QLabel>("loginMissedCallText")->isVisible());
        close();
    }
}

TEST_F(LoginPageTest, AMissedCallWithoutANumberDialsTheDefaultAndSignsInWithoutTheOverlay) {
    open();
    // The channel comes without a number, so the text, the button and the dialled address all have
    // to use the default one.
    ASSERT_NO_FATAL_FAILURE(sendCodeTo("9876543210", {{"ok", true}, {"channel", "missed_call"}}));
    const QString number = defaultMissedCallNumber();
    EXPECT_EQ(child<QLabel>("loginMissedCallText")->text(),
              "WhatsApp could not send the code. Call " + number +
                  " from this number and hang up when it rings. We sign you in only after that call arrives.");
    EXPECT_EQ(child<QPushButton>("loginCallButton")->text(), "Call " + number);
    QTest::mouseClick(child<QPushButton>("loginCallButton"), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    // Spelled out here, where the lines above use defaultMissedCallNumber(), so the address is
    // tied to the exact digits with a "tel:" in front and no spaces.
    EXPECT_EQ(opened[0].toString(), "tel:+918000000000");

    server.on("POST", "/api/trial_activate", ScriptedReply::json(200, signedInReply(ownerJson())));
    EXPECT_EQ(child<PrimaryButton>("loginSubmit")->label(), "I have called — sign in");
    submit();
    // No pause to wait out: the timers are never moved on here.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !visited.isEmpty(); }));
    const Json check = lastBody("/api/trial_activate");
    // No code was typed: "otp" is still present but empty, and "missed_call" tells the server
    // which proof to look for.
    EXPECT_EQ(check["otp"], "");
    EXPECT_EQ(check["missed_call"], true);
    EXPECT_EQ(check["mode"], "login");
    EXPECT_FALSE(child<OtpVerifiedBurst>("otpVerifiedBurst"));
}

TEST_F(LoginPageTest, NetworkFailuresKeepTheStepAndTheTypedCode) {
    open();
    server.on("POST", "/api/trial_otp_start", ScriptedReply{.held = true});
    QTest::keyClicks(field("loginMobile"), "9876543210");
    submit();
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldCount() > 0; }));
    timers.advance(120'000);
    waitSettled();
    EXPECT_EQ(errorShown(), "Could not send OTP. Check your internet.");
    // A send that failed leaves the user at number entry, where the same button tries again.
    EXPECT_FALSE(m_page->codeSent());

    // Types nothing: the number from the failed send is still in the field and goes out again,
    // this time to a reply that succeeds.
    ASSERT_NO_FATAL_FAILURE(sendCodeTo("", {{"ok", true}}));
    server.on("POST", "/api/trial_activate", ScriptedReply{.held = true});
    typeCode("123456");
    // The send that timed out is still held by the server.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldCount() == 2; }));
    timers.advance(120'000);
    waitSettled();
    EXPECT_TRUE(errorShown().startsWith("Cannot reach server."));
    // Unlike a refused code, which empties the boxes, a lost connection says nothing about the
    // code, so the digits stay.
    EXPECT_EQ(child<OtpDigitBoxes>("loginCode")->digits(), "123456");
    EXPECT_TRUE(m_page->codeSent());
}

TEST_F(LoginPageTest, TheMobileChipReturnsToNumberEntryWithTheNumberKept) {
    open();
    ASSERT_NO_FATAL_FAILURE(sendCodeTo("9876543210", {{"ok", true}}));
    // The mode is mobile already, so the chip is no empty press: it leaves the code step and goes
    // back to number entry.
    QTest::mouseClick(child<QPushButton>("loginModeMobile"), Qt::LeftButton);
    EXPECT_FALSE(m_page->codeSent());
    EXPECT_EQ(field("loginMobile")->text(), "9876543210");
    EXPECT_EQ(m_page->mode(), LoginMode::mobile);
}

TEST_F(LoginPageTest, OtherCountriesTakeEightToTwelveDigitsAndIndiaCutsBackToTen) {
    open();
    QComboBox* country = child<QComboBox>("loginCountry");
    const int uk = country->findData("44");
    ASSERT_GE(uk, 0);
    country->setCurrentIndex(uk);
    // setCurrentIndex() does not emit activated(), which Qt sends when a user picks an entry, so
    // the test emits it to stand for that pick.
    emit country->activated(uk);
    // Seven digits, one below the shortest number accepted. They stay in the field, and the "8"
    // typed next makes the eight that pass.
    QTest::keyClicks(field("loginMobile"), "1234567");
    submit();
    EXPECT_EQ(errorShown(), "Enter a valid mobile number");

    ASSERT_NO_FATAL_FAILURE(sendCodeTo("8", {{"ok", true}}));
    EXPECT_EQ(lastBody("/api/trial_otp_start")["country_code"], "44");
    EXPECT_EQ(lastBody("/api/trial_otp_start")["mobile"], "12345678");

    QTest::mouseClick(child<QPushButton>("loginModeMobile"), Qt::LeftButton);
    // Four more digits after the kept "12345678" make twelve, the longest number another country
    // may have, and the field takes them all.
    QTest::keyClicks(field("loginMobile"), "9012");
    EXPECT_EQ(field("loginMobile")->text(), "123456789012");
    const int india = country->findData("91");
    country->setCurrentIndex(india);
    emit country->activated(india);
    // Going back to India keeps the first ten of the twelve digits, so the trailing "12" is
    // dropped.
    EXPECT_EQ(field("loginMobile")->text(), "1234567890");
}

TEST_F(LoginPageTest, AForcedSignOutReasonShowsOnTheFirstOpeningOnly) {
    // There has to be a session before it can be ended by force.
    test::TempShopDatabase::signIn(test::TempShopDatabase::owner());
    AuthSession::instance().forceLogout(QStringLiteral("Your account was deactivated by admin."));
    open();
    EXPECT_EQ(errorShown(), "Your account was deactivated by admin.");
    // Any new attempt clears it.
    QTest::mouseClick(child<QPushButton>("loginModePassword"), Qt::LeftButton);
    EXPECT_EQ(errorShown(), "");
    close();
    open();
    // The first page must have used the reason up: clearing its own error box would not stop a new
    // page from showing the reason again.
    EXPECT_EQ(errorShown(), "");
}

TEST_F(LoginPageTest, TheRouteOpensPasswordModeOnlyForItsQuery) {
    const std::vector<RouteDefinition> routes = authRoutes(services());
    const auto login = std::find_if(routes.begin(), routes.end(),
                                    [](const RouteDefinition& route) { return route.path == "/login"; });
    ASSERT_NE(login, routes.end());
    const struct {
        const char* location;
        LoginMode mode;
    } cases[] = {{"/login?mode=password", LoginMode::password}, {"/login", LoginMode::mobile},
                 {"/login?mode=mobile", LoginMode::mobile}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        // build() hands over a raw pointer without a parent, so the test owns the page and deletes
        // it at the end of each round.
        std::unique_ptr<QWidget> page(login->build(RouteState::parse(c.location)));
        EXPECT_EQ(static_cast<LoginPage*>(page.get())->mode(), c.mode);
    }
}

TEST_F(LoginPageTest, AWindowOf960OrMoreGetsTheWideLayout) {
    open();
    // The order crosses the limit both ways, narrow to wide, back to narrow and to wide again, so
    // leaving the wide layout is tested as well as entering it.
    for (const int width : {959, 960, 600, 1440}) {
        SCOPED_TRACE(width);
        m_page->resize(width, 800);
        EXPECT_EQ(m_page->wideLayout(), width >= 960);
        EXPECT_EQ(child<QWidget>("loginWidePanel")->isHidden(), width < 960);
    }
}

}  // namespace
}  // namespace morvane
