// The sign-in screen against a shop's own back-office server whose certificate no authority
// vouches for, asked about through the program's own wiring (the question over the window, pins
// in the settings, a changed certificate put to the owner alone), clicked as a user clicks it.
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "config/routes/route_state.h"
#include "core/auth/auth_session.h"
#include "core/auth/permission_service.h"
#include "core/network/server_trust.h"
#include "core/network/trust_question_dialog.h"
#include "core/sync/setting_reads.h"
#include "core/widgets/primary_button.h"
#include "features/auth/presentation/auth_routes.h"
#include "features/auth/presentation/pages/login_page.h"
#include "tests/support/sign_in_screen_test.h"
#include "tests/support/test_certificates.h"

namespace morvane {
namespace {

using test::ScriptedReply;

// signIn() sends a password sign-in to a TLS server, question() waits until the page either asks
// about the certificate or gives up, and click() answers. The tests then compare what the user
// sees with the pin in the settings and with the requests the server recorded. The login reply is
// scripted as a success, so a sign-in that fails here failed over trust.
class LoginTrustQuestionTest : public test::SignInScreenTest {
protected:
    // TLS is switched on before a page exists, so the first connection already meets the
    // certificate. The question is tied to m_window, which as a member is complete before this
    // body runs.
    LoginTrustQuestionTest() {
        server.serveTls(test::kFirstCertificate, test::kFirstKey);
        server.on("POST", "/api/login", ScriptedReply::json(200, signedInReply(ownerJson())));
        askAboutServerCertificatesOver(m_window);
        m_window.resize(900, 900);
        m_window.show();
    }
    ~LoginTrustQuestionTest() override {
        // The trust set-up is reached through static calls and outlives the test; it is emptied
        // here, before the window it asks over is destroyed.
        ServerTrust::configure({});
        // The page has two owners, this pointer and its parent window. Deleting it first takes it
        // off the window's list of children, so the window does not delete it again.
        m_page.reset();
    }

    // The password sign-in opened by its route, inside the program's window, and sent.
    void signIn() {
        const std::vector<RouteDefinition> routes = authRoutes(services());
        const auto login = std::find_if(routes.begin(), routes.end(), [](const RouteDefinition& route) { return route.path == "/login"; });
        ASSERT_NE(login, routes.end());
        // A page left from an earlier case is deleted here. The cast is unchecked and relies on
        // this route building a LoginPage.
        m_page.reset(static_cast<LoginPage*>(login->build(RouteState::parse(QStringLiteral("/login?mode=password")))));
        // setParent() hides a widget, so show() has to come after it.
        m_page->setParent(&m_window);
        m_page->resize(m_window.size());
        m_page->show();
        QTest::keyClicks(m_page->findChild<QLineEdit*>(QStringLiteral("loginUsername")), "owner");
        QTest::keyClicks(m_page->findChild<QLineEdit*>(QStringLiteral("loginPassword")), "secret");
        QTest::mouseClick(m_page->findChild<PrimaryButton*>(QStringLiteral("loginSubmit"))->button(), Qt::LeftButton);
    }
    // The question, once it shows over the window; none when the sign-in ended without one.
    QMessageBox* question() {
        // Two ends are possible: a visible box, or a page no longer busy because the sign-in
        // finished without asking. A box that is still a child of the window but hidden does not
        // count as a question.
        QMessageBox* shown = nullptr;
        const bool ended = QTest::qWaitFor([&] {
            shown = m_window.findChild<QMessageBox*>(QStringLiteral("trustQuestion"));
            return (shown && shown->isVisible()) || !m_page->busy();
        });
        // A timeout is reported on its own, since the null returned below would otherwise read as
        // "no question was needed". ASSERT cannot be used here because the method returns a value.
        if (!ended) ADD_FAILURE() << "the sign-in neither asked nor ended";
        return shown && shown->isVisible() ? shown : nullptr;
    }
    void click(QMessageBox& box, const char* button) {
        QTest::mouseClick(box.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }
    void waitSettled() { ASSERT_TRUE(QTest::qWaitFor([this] { return !m_page->busy(); })); }
    QString errorShown() const {
        const QLabel* box = m_page->findChild<QLabel*>(QStringLiteral("loginError"));
        return box->isHidden() ? QString() : box->text();
    }
    // The pin belongs to a host and port together, and the port is the one the test server got.
    QString pinKey() const { return QStringLiteral("back_office_certificate_sha256_127.0.0.1:%1").arg(server.port()); }
    // Empty when nothing is pinned, which the refusing test relies on.
    QString pinKept() { return settingText(database.settings().get(pinKey().toStdString())); }
    // Puts a fingerprint in the settings as if the server had been trusted earlier.
    void pin(const char* fingerprint) { database.settings().put(pinKey().toStdString(), stowbox::Value(std::string(fingerprint))); }
    qsizetype logins() const {
        return std::count_if(server.requests().begin(), server.requests().end(),
                             [](const test::RecordedRequest& r) { return r.path == "/api/login"; });
    }

    QWidget m_window;
    std::unique_ptr<LoginPage> m_page;
};

TEST_F(LoginTrustQuestionTest, TrustingTheFingerprintShownPinsItAndTheSignInGoesThrough) {
    signIn();
    QMessageBox* box = question();
    ASSERT_NE(box, nullptr) << "no question; the screen says: " << errorShown().toStdString();
    EXPECT_TRUE(box->text().contains(QString::fromLatin1(test::kFirstFingerprint))) << box->text().toStdString();
    EXPECT_TRUE(box->text().contains(QStringLiteral("https://127.0.0.1:%1").arg(server.port())));
    // Read while the question is still open, so the login request must be waiting for the answer.
    EXPECT_EQ(logins(), 0) << "the password left before the server was trusted";
    click(*box, "trustCertificateButton");

    ASSERT_TRUE(QTest::qWaitFor([this] { return !visited.isEmpty(); })) << errorShown().toStdString();
    EXPECT_EQ(visited, QStringList{"/splash"});
    EXPECT_EQ(AuthSession::instance().token(), "tok-new");
    EXPECT_EQ(pinKept(), test::kFirstFingerprint);
    // The waiting sign-in goes on by itself after the click: one request, and no second press of
    // the button.
    EXPECT_EQ(logins(), 1);
    waitSettled();
}

TEST_F(LoginTrustQuestionTest, RefusingPinsNothingSendsNothingAndSaysWhy) {
    signIn();
    QMessageBox* box = question();
    ASSERT_NE(box, nullptr);
    click(*box, "refuseCertificateButton");
    waitSettled();
    EXPECT_TRUE(errorShown().contains(QStringLiteral("no certificate authority of this computer vouches for"))) << errorShown().toStdString();
    EXPECT_TRUE(errorShown().contains(QString::fromLatin1(test::kFirstFingerprint)));
    EXPECT_TRUE(visited.isEmpty());
    EXPECT_FALSE(AuthSession::instance().isLoggedIn());
    EXPECT_EQ(pinKept(), QString());
    // Covers every path, not just the login, so no other call may have slipped through either.
    EXPECT_TRUE(server.requests().isEmpty()) << "a call reached a server that is not trusted";
}

// A renewed certificate: the owner sees the fingerprint trusted until now beside the new one; a
// device set to another role gets no question, only the refusal with both.
TEST_F(LoginTrustQuestionTest, AChangedCertificateIsPutToTheOwnerWithBothFingerprints) {
    struct Case {
        const char* name;
        StaffRole deviceRole;
        const char* button;  // none: no question is shown
        bool signedIn;
    };
    // The trusting case last: the connection it opens stays trusted for later calls.
    const Case cases[] = {
        {"a cashier's counter", StaffRole::cashier, nullptr, false},
        {"the owner keeps refusing", StaffRole::owner, "refuseCertificateButton", false},
        {"the owner trusts the renewed one", StaffRole::owner, "trustCertificateButton", true},
    };
    // The server now shows the second certificate while each case pins the first, and that
    // mismatch is what makes it a changed certificate and not an unknown one.
    server.serveTls(test::kSecondCertificate, test::kSecondKey);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        askAboutServerCertificatesOver(m_window);  // forgets a refusal of the case before
        pin(test::kFirstFingerprint);
        // Set before the sign-in, because the role the device holds at that moment decides whether
        // the question is put at all.
        PermissionService::instance().applyServerRole(c.deviceRole);
        visited.clear();
        signIn();
        QMessageBox* box = question();
        // Works both ways: a question put to the cashier fails the case, and so does one missing
        // for the owner.
        ASSERT_EQ(box != nullptr, c.button != nullptr);
        if (box) {
            EXPECT_TRUE(box->text().contains(QStringLiteral("Trusted until now: SHA-256 ") + QString::fromLatin1(test::kFirstFingerprint)))
                << box->text().toStdString();
            EXPECT_TRUE(box->text().contains(QStringLiteral("Shown now: SHA-256 ") + QString::fromLatin1(test::kSecondFingerprint)));
            click(*box, c.button);
        }
        waitSettled();
        // The new fingerprint replaces the old one only when the owner agrees; after a refusal the
        // earlier pin stands unchanged.
        EXPECT_EQ(pinKept(), c.signedIn ? test::kSecondFingerprint : test::kFirstFingerprint);
        // The server's record is not emptied between cases, so this is a running total: 0, 0, then
        // 1. It fits because the one case that signs in comes last.
        EXPECT_EQ(logins(), c.signedIn ? 1 : 0);
        if (c.signedIn) {
            EXPECT_EQ(visited, QStringList{"/splash"});
        } else {
            EXPECT_TRUE(errorShown().startsWith(QStringLiteral("Refused: the back-office server at https://127.0.0.1:")))
                << errorShown().toStdString();
            // Without a question, this text is the one place where the cashier sees both
            // fingerprints.
            EXPECT_TRUE(errorShown().contains(QString::fromLatin1(test::kFirstFingerprint)) &&
                        errorShown().contains(QString::fromLatin1(test::kSecondFingerprint)));
        }
    }
}

}  // namespace
}  // namespace morvane
