// The sign-up screen driven as a user against the stand-in back office: a new shop from the
// welcome page to its profile, an account whose profile is missing, a resumed profile, the
// resend countdown and the business-type list.
#include "features/auth/presentation/pages/trial_onboarding_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "core/auth/auth_session.h"
#include "core/business/business_type.h"
#include "core/business/business_type_catalog.h"
#include "core/startup/onboarding_gate.h"
#include "core/widgets/otp_verified_burst.h"
#include "features/auth/presentation/widgets/business_type_card.h"
#include "features/auth/presentation/widgets/wa_otp_page.h"
#include "features/auth/presentation/widgets/wa_pill_button.h"
#include "tests/support/nameless_controls.h"
#include "tests/support/sign_in_screen_test.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::ScriptedReply;

// Each test scripts a reply on `server` before the click or keystroke that sends the request, then
// drives the page through widgets found by object name. The names used here, such as "trialCta"
// and "waSend", are therefore part of what the tests fix: renaming a widget breaks them.
class TrialOnboardingPageTest : public test::SignInScreenTest {
protected:
    // Builds the new page before the assignment destroys the old one, so a test that opens a
    // second page calls m_page.reset() first to keep the two from overlapping.
    TrialOnboardingPage& open() {
        m_page = std::make_unique<TrialOnboardingPage>(services());
        m_page->resize(480, 900);
        m_page->show();
        return *m_page;
    }

    // Gives null when no child has both this name and this type. Most callers dereference the
    // result at once; the burst test instead waits for it to stop being null.
    template <class T>
    T* child(const char* name) {
        return m_page->findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* field(const char* name) { return child<QLineEdit>(name); }
    QString error() { return m_page->errorText().value_or(QString()); }
    // An ASSERT in a helper leaves only that helper, so callers wrap helpers like this in
    // ASSERT_NO_FATAL_FAILURE when the test must stop too.
    void waitSettled() { ASSERT_TRUE(QTest::qWaitFor([this] { return !m_page->busy(); })); }
    void waitTypesLoaded() {
        // isHidden() reads the widget's own hidden flag, not whether it is on screen, so the wait
        // also works while the step that holds the indicator is not the one showing.
        ASSERT_TRUE(QTest::qWaitFor([this] { return child<QWidget>("trialTypesLoading")->isHidden(); }));
    }
    Json lastBody(const char* path) { return server.lastRequestTo(QString::fromLatin1(path))->json(); }
    qsizetype sends() const {
        return std::count_if(server.requests().begin(), server.requests().end(),
                             [](const test::RecordedRequest& r) { return r.path == "/api/trial_otp_start"; });
    }
    QString resendLink() { return child<QPushButton>("waResend")->text(); }
    void pressCta() { QTest::mouseClick(child<WaPillButton>("trialCta"), Qt::LeftButton); }

    // From the welcome page to the code page, with the server's answer to the send.
    void reachCodePage(Json sendReply = {{"ok", true}}) {
        // The reply has to be in place before the send is clicked. It stays in use afterwards: the
        // resend test sends a second time without scripting another.
        server.on("POST", "/api/trial_otp_start", ScriptedReply::json(200, std::move(sendReply)));
        QTest::mouseClick(child<WaPillButton>("waGetStarted"), Qt::LeftButton);
        ASSERT_EQ(m_page->step(), TrialStep::phone);
        EXPECT_EQ(test::namelessControlsOnShow(*m_page), QStringList{});
        QTest::keyClicks(field("waMobile"), "9876543210");
        QTest::mouseClick(child<WaPillButton>("waSend"), Qt::LeftButton);
        // Waits for the step and then for the page to stop being busy, so that a code typed next
        // does not meet a send still under way.
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_page->step() == TrialStep::otp; }));
        waitSettled();
    }
    // Nothing is pressed after the digits, so entering the sixth one has to submit the code by
    // itself.
    void typeCode(const char* digits) { QTest::keyClicks(child<WaOtpPage>("waOtpPage")->codeField(), digits); }

    // As a member of the derived fixture it is destroyed before the base fixture's members, which
    // keeps the rule that what the page borrows outlives it.
    std::unique_ptr<TrialOnboardingPage> m_page;
};

// The router sends a signed-out owner here, not to the sign-in page, so this is where the reason
// of a forced sign-out has to show.
TEST_F(TrialOnboardingPageTest, AForcedSignOutReasonShowsOnTheWelcomePageOnce) {
    // There must be a session to end, and it must end before open(), since the page is expected to
    // show the reason as soon as it is built.
    test::TempShopDatabase::signIn(test::TempShopDatabase::owner());
    AuthSession::instance().forceLogout(QStringLiteral("Session ended. Please sign in again."));
    open();
    const auto notice = [this] {
        QLabel* line = child<QWidget>("waWelcomePage")->findChild<QLabel*>(QStringLiteral("waError"));
        // isVisibleTo() asks about the label relative to the page, so text left in a hidden label
        // counts as no notice.
        return line->isVisibleTo(m_page.get()) ? line->text() : QString();
    };
    EXPECT_EQ(notice(), "Session ended. Please sign in again.");
    QTest::mouseClick(child<WaPillButton>("waGetStarted"), Qt::LeftButton);
    EXPECT_EQ(error(), "");

    // A second page must find nothing to show: the first showing uses the reason up.
    m_page.reset();
    open();
    EXPECT_EQ(notice(), "");
}

TEST_F(TrialOnboardingPageTest, ANewShopGoesFromWelcomeThroughItsProfileToTheSplash) {
    open();
    ASSERT_NO_FATAL_FAILURE(reachCodePage());
    EXPECT_EQ(test::namelessControlsOnShow(*m_page), QStringList{});
    const Json sent = lastBody("/api/trial_otp_start");
    EXPECT_EQ(sent["mobile"], "98765 43210");  // as the grouped field shows it
    EXPECT_FALSE(sent.contains("purpose"));
    EXPECT_EQ(child<QLabel>("waSentTo")->text(), "<b>+91 98765 43210</b> on WhatsApp.");

    // This refusal comes with HTTP 200 and the code INVALID_SHOP. The page has to take it as "code
    // accepted, shop still needed": it moves on to the shop step and shows no error, unlike the
    // 401 in the refused-code test.
    server.on("POST", "/api/trial_activate",
              ScriptedReply::json(200, {{"ok", false}, {"code", "INVALID_SHOP"}, {"error", "Give a shop name"}}));
    typeCode("123456");
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_page->step() == TrialStep::shop; }));
    EXPECT_EQ(lastBody("/api/trial_activate")["mode"], "auth");
    EXPECT_FALSE(m_page->profileOnly());
    EXPECT_EQ(error(), "");
    EXPECT_EQ(child<QLabel>("trialStepPill")->text(), "Step 1 of 2");
    EXPECT_FALSE(child<QToolButton>("trialBack")->isHidden());
    EXPECT_EQ(test::namelessControlsOnShow(*m_page), QStringList{});

    // Trimmed, " A " is a single character and is refused, so the step stays where it is and the
    // field keeps its text.
    QTest::keyClicks(field("trialShopName"), " A ");
    pressCta();
    EXPECT_EQ(error(), "Enter your shop name");
    EXPECT_EQ(m_page->step(), TrialStep::shop);
    // Typing continues after the refused text: " A " plus "ngan Chai" is " A ngan Chai", which is
    // sent trimmed as "A ngan Chai". Return then has to do what the button does.
    QTest::keyClicks(field("trialShopName"), "ngan Chai");
    QTest::keyClick(field("trialShopName"), Qt::Key_Return);
    ASSERT_EQ(m_page->step(), TrialStep::type);
    EXPECT_EQ(child<QLabel>("trialStepPill")->text(), "Step 2 of 2");
    EXPECT_EQ(error(), "");

    // The cards exist only once the list has loaded; clicking sooner would dereference a null
    // child.
    ASSERT_NO_FATAL_FAILURE(waitTypesLoaded());
    QTest::mouseClick(child<BusinessTypeCard>("typeCard_grocery"), Qt::LeftButton);
    EXPECT_EQ(m_page->selectedTypeId(), "grocery");
    Json created = signedInReply(ownerJson());
    created["business_profile"] = {{"type", "grocery"}};
    // Replaces the INVALID_SHOP reply for the same path, so it must come after the first
    // activation and before the press that creates the shop.
    server.on("POST", "/api/trial_activate", ScriptedReply::json(200, created));
    pressCta();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !visited.isEmpty(); }));

    // The same code again, now carrying the shop, creates it.
    const Json create = lastBody("/api/trial_activate");
    EXPECT_EQ(create["otp"], "123456");
    EXPECT_EQ(create["shop_name"], "A ngan Chai");
    EXPECT_EQ(create["business_type"], "grocery");
    // The missing "mode" is what tells this creating call from the earlier "auth" one, as both go
    // to the same path.
    EXPECT_FALSE(create.contains("mode"));
    EXPECT_EQ(AuthSession::instance().token(), "tok-new");
    EXPECT_FALSE(database.settings().get("trial_shop_profile_pending_v1"));
    EXPECT_EQ(businessProfile.type(), BusinessType::grocery);
    EXPECT_EQ(visited, QStringList{"/splash"});
    ASSERT_EQ(entered.size(), 1);
    // The shop handed on is the one in the server's reply, "Chai Point", not the name typed above.
    EXPECT_EQ(entered[0].shop, (Json{{"name", "Chai Point"}}));
    EXPECT_EQ(accountChecks, 1);
}

TEST_F(TrialOnboardingPageTest, AnAccountWithoutAProfileIsSignedInAndCompletesIt) {
    open();
    // When the reply carries a masked number, the code page shows that instead of the number
    // typed.
    ASSERT_NO_FATAL_FAILURE(reachCodePage({{"ok", true}, {"phone_masked", "98xxxxxx10"}}));
    EXPECT_EQ(child<QLabel>("waSentTo")->text(), "<b>+91 98xxxxxx10</b> on WhatsApp.");
    Json reply = signedInReply(ownerJson());
    reply["needs_profile"] = true;
    server.on("POST", "/api/trial_activate", ScriptedReply::json(200, reply));
    typeCode("654321");
    // The burst appears while the step is still the code page. The move to the shop step hangs on
    // the scripted timers, so it cannot happen until they are advanced.
    ASSERT_TRUE(QTest::qWaitFor([this] { return child<OtpVerifiedBurst>("otpVerifiedBurst") != nullptr; }));
    EXPECT_EQ(m_page->step(), TrialStep::otp);
    timers.advance(900);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_page->step() == TrialStep::shop; }));

    EXPECT_TRUE(m_page->profileOnly());
    EXPECT_TRUE(child<QToolButton>("trialBack")->isHidden());
    // The session is already live but the shop is unfinished, so the pending flag has to be stored
    // here for a restart to resume at this step.
    EXPECT_TRUE(OnboardingGate::shopProfilePending());
    EXPECT_EQ(AuthSession::instance().token(), "tok-new");
    // The profile of an unfinished shop is not the shop's yet.
    EXPECT_EQ(businessProfile.type(), BusinessType::general);
    EXPECT_TRUE(visited.isEmpty());

    QTest::keyClicks(field("trialShopName"), "Chai Point");
    pressCta();
    ASSERT_NO_FATAL_FAILURE(waitTypesLoaded());
    server.on("POST", "/api/trial_profile",
              ScriptedReply::json(200, {{"ok", true}, {"shop", {{"name", "Chai Point"}}},
                                        {"business_profile", {{"type", "cafe"}}}}));
    QTest::mouseClick(child<BusinessTypeCard>("typeCard_cafe"), Qt::LeftButton);
    pressCta();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !visited.isEmpty(); }));
    // Takes a copy of the request so that its body and its header are checked on the same one. The
    // header must carry the token that the activation has just given.
    const test::RecordedRequest profile = *server.lastRequestTo("/api/trial_profile");
    EXPECT_EQ(profile.json()["shop_name"], "Chai Point");
    EXPECT_EQ(profile.json()["business_type"], "cafe");
    EXPECT_EQ(profile.header("X-Api-Token"), QByteArray("tok-new"));
    // The flag has to go once the profile is saved, or the next start would ask for the shop
    // again.
    EXPECT_FALSE(database.settings().get("trial_shop_profile_pending_v1"));
    EXPECT_EQ(businessProfile.type(), BusinessType::cafe);
    EXPECT_EQ(visited, QStringList{"/splash"});
}

TEST_F(TrialOnboardingPageTest, ARestartWithAPendingProfileResumesAtTheShopStepWithNoWayBack) {
    test::TempShopDatabase::signIn(test::TempShopDatabase::owner());
    // Set before open() because the step is checked right after it with no wait: the page must
    // choose its starting step while it is being built.
    OnboardingGate::setShopProfilePending(true);
    open();
    EXPECT_EQ(m_page->step(), TrialStep::shop);
    EXPECT_TRUE(m_page->profileOnly());
    EXPECT_TRUE(child<QToolButton>("trialBack")->isHidden());
    EXPECT_EQ(child<QLabel>("trialStepPill")->text(), "Step 1 of 2");
}

TEST_F(TrialOnboardingPageTest, ARefusedCodeEmptiesTheBoxesAndShowsTheServersText) {
    open();
    ASSERT_NO_FATAL_FAILURE(reachCodePage());
    server.on("POST", "/api/trial_activate", ScriptedReply::json(401, {{"ok", false}, {"error", "Wrong OTP"}}));
    typeCode("111111");
    ASSERT_TRUE(QTest::qWaitFor([this] { return error() == "Wrong OTP"; }));
    // The boxes must be empty again, since the next attempt types six fresh digits and the last of
    // them submits.
    EXPECT_EQ(child<WaOtpPage>("waOtpPage")->codeField()->text(), "");
    EXPECT_EQ(m_page->step(), TrialStep::otp);
    EXPECT_FALSE(AuthSession::instance().isLoggedIn());
}

TEST_F(TrialOnboardingPageTest, TheResendLinkCountsDownFromThirtyAndRestartsOnANewSend) {
    open();
    ASSERT_NO_FATAL_FAILURE(reachCodePage());
    EXPECT_EQ(resendLink(), "Resend in 00:30");
    timers.advance(1000);
    EXPECT_EQ(resendLink(), "Resend in 00:29");
    // A click during the countdown must send nothing, so the count stays at the one send made by
    // reachCodePage().
    QTest::mouseClick(child<QPushButton>("waResend"), Qt::LeftButton);
    EXPECT_EQ(sends(), 1);
    // 1 s has passed already, so 28 s more makes 29 of the 30 and leaves 00:01; the next second
    // ends the countdown.
    timers.advance(28'000);
    EXPECT_EQ(resendLink(), "Resend in 00:01");
    timers.advance(1000);
    EXPECT_EQ(resendLink(), "Resend");
    // The countdown has to stop its own timer at zero rather than go on ticking.
    EXPECT_EQ(timers.pendingCount(), 0);

    QTest::mouseClick(child<WaOtpPage>("waOtpPage")->findChild<QToolButton*>("waBack"), Qt::LeftButton);
    EXPECT_EQ(m_page->step(), TrialStep::phone);
    // The number is not typed again: going back must keep it in the field for the second send to
    // succeed.
    QTest::mouseClick(child<WaPillButton>("waSend"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_page->step() == TrialStep::otp; }));
    EXPECT_EQ(resendLink(), "Resend in 00:30");
}

TEST_F(TrialOnboardingPageTest, TheTypeListFallsBackWhenEmptyAndSelectsTheFirstWithoutRetail) {
    // "retail" is expected wherever the list has it; otherwise the first entry, here "cafe". The
    // empty list expects as many entries as the built-in fallback holds, so a change to the
    // fallback does not break the count.
    const struct {
        const char* name;
        Json items;
        qsizetype count;
        const char* selected;
    } cases[] = {
        {"empty list", Json::array(), BusinessTypeCatalog::fallback().size(), "retail"},
        {"no retail",
         Json::array({{{"id", "cafe"}, {"label", "Cafe"}}, {{"id", "bakery"}, {"label", "Bakery"}}}), 2, "cafe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", "/api/business_types", ScriptedReply::json(200, {{"ok", true}, {"items", c.items}}));
        // Drops the stored catalogue before the page opens, so that one round's list cannot answer
        // for the next.
        database.settings().deleteKey("business_types_catalog_v3");
        open();
        ASSERT_NO_FATAL_FAILURE(waitTypesLoaded());
        EXPECT_EQ(m_page->businessTypes().size(), c.count);
        EXPECT_EQ(m_page->selectedTypeId(), c.selected);
        EXPECT_EQ(m_page->findChildren<BusinessTypeCard*>().size(), c.count);
        m_page.reset();
    }
}

}  // namespace
}  // namespace morvane
