// The signed-in devices page over a shop database and a test server that keeps its sessions as
// the back office does: the cards, logging out a session or a device, this device's own session
// ending the sign-in here (also after the page closed), and every failure.
#include "features/settings/presentation/pages/active_devices_page.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include "core/auth/auth_session.h"
#include "core/widgets/app_toast.h"
#include "features/settings/presentation/widgets/server_list_body.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/fixed_time_zone.h"
#include "tests/support/screen_png.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::RecordedRequest;
using test::ScriptedReply;

// The fake server keeps the session list in memory and changes it as revokes arrive, so a page
// that reloads sees the effect of its own requests. The confirm step and the navigation are
// lambdas that write to asked and went, which the tests compare with the requests the server
// recorded. ownGone, holdRevoke and revokeReply are read when a request comes in, so a test can
// change them while a page is open.
class DevicesScreensTest : public ::testing::Test {
protected:
    DevicesScreensTest() {
        server.becomeBackOffice();
        test::TempShopDatabase::signIn(test::TempShopDatabase::owner());
        // The back office's sessions: once this device's own is gone, it refuses the token.
        server.on("GET", QStringLiteral("/api/devices"), [this](const RecordedRequest&) {
            if (ownGone) return expired();
            return ScriptedReply::json(200, {{"ok", true}, {"devices", sessions}});
        });
        // The order of the checks matters. Once the own session is gone the answer is 401 whatever
        // else is set; a reply set by the test comes next and leaves the list untouched; after
        // that the session with the requested id is removed. Revoking 13 sets ownGone, so the next
        // list or revoke request gets 401.
        server.on("POST", QStringLiteral("/api/device_revoke"), [this](const RecordedRequest& request) {
            if (ownGone) return expired();
            if (revokeReply) return *revokeReply;
            const Json id = request.json()["id"];
            for (auto it = sessions.begin(); it != sessions.end(); ++it) {
                if ((*it)["id"] != id) continue;
                // Read before the erase, which invalidates the iterator.
                const bool own = (*it)["is_current"].get<bool>();
                sessions.erase(it);
                ownGone = own;
                ScriptedReply reply = ScriptedReply::json(200, {{"ok", true}, {"revoked_self", own}});
                // A held reply waits for releaseHeld(), but the session has already left the list
                // by then.
                reply.held = holdRevoke;
                return reply;
            }
            return ScriptedReply::json(404, {{"ok", false}, {"error", "Device not found"}});
        });
    }
    // The toast is reached through static calls and does not belong to the fixture. Left up, it
    // would satisfy the next test's wait for a toast.
    ~DevicesScreensTest() override { AppToast::dismiss(); }

    static ScriptedReply expired() {
        return ScriptedReply::json(401, {{"ok", false}, {"error", "Session expired"}, {"code", "UNAUTHORIZED"}});
    }
    // The confirm step agrees at once, after noting the question as title|message. Both lambdas
    // capture the fixture and not the page, so went can still be filled after the page is
    // destroyed.
    std::unique_ptr<ActiveDevicesPage> page() {
        auto shown = std::make_unique<ActiveDevicesPage>(ActiveDevicesPage::Services{
            .confirm = [this](QWidget*, ConfirmRequest request) -> QCoro::Task<bool> {
                asked << request.title + u'|' + request.message;
                co_return true;
            },
            .navigation = {.go = [this](const QString& to) { went << to; }}});
        shown->resize(1280, 800);
        shown->show();
        return shown;
    }
    // Needed after opening a page and after a revoke that reloads the list. A wait that runs out
    // fails the expectation but does not stop the test.
    static void waitForList(ActiveDevicesPage& shown) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.findChild<ServerListBody*>()->loading(); }));
        QCoreApplication::processEvents();  // the cards just added show once their layout runs
    }
    // findChildren also returns widgets that are hidden, such as cards whose layout has not shown
    // them yet, so these are left out. Call it again after each change instead of keeping the
    // pointers.
    static QList<QWidget*> cards(QWidget& shown) {
        QList<QWidget*> onScreen;
        for (QWidget* card : shown.findChildren<QWidget*>(QStringLiteral("device_card")))
            if (!card->isHidden()) onScreen << card;
        return onScreen;
    }
    // The texts come in widget tree order. The first five are the icon, the name with its
    // platform, the session count, the version with the last activity, and the status; an open
    // history adds its lines from index 5 on.
    static QStringList texts(QWidget* card) {
        QStringList all;
        for (const QLabel* label : card->findChildren<QLabel*>()) all << label->text();
        return all;
    }
    // Clicks the first button of that name, which has to exist, since findChild gives null
    // otherwise. Where a card holds several of one name, as the session rows do, the test picks
    // from findChildren itself.
    static void press(QWidget* card, const char* button) {
        QTest::mouseClick(card->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }
    // The ids stand in the order the server received them, refused requests included, so a test
    // can check the order of the revokes too.
    QList<int> revoked() const {
        QList<int> ids;
        for (const RecordedRequest& r : server.requests())
            if (r.path == QLatin1String("/api/device_revoke")) ids << r.json()["id"].get<int>();
        return ids;
    }
    // Empty means that no toast is up. Tests wait for a non-empty text, so an old toast has to be
    // dismissed before the next one is awaited.
    static QString toast() {
        const auto& shown = AppToast::data().value();
        return shown ? shown->message : QString();
    }

    // The expected texts contain clock times such as 08:00 AM, which must not depend on the time
    // zone of the computer running the tests.
    const test::FixedTimeZone zone;
    test::TempShopDatabase database;
    test::FakeBackOffice server;
    test::AppThemeScope theme;
    // This till twice (the newer session is this one), and a waiter's phone.
    Json sessions = Json::array(
        {{{"id", 11}, {"device_id", "till-1"}, {"device_name", "Front till"}, {"platform", "windows"},
          {"created_at", "2025-03-01 09:00:00"}, {"last_seen_at", "2025-03-01 10:00:00"}, {"is_current", false}},
         {{"id", 12}, {"device_id", "phone-7"}, {"device_name", "Redmi Note 12"}, {"platform", "android"},
          {"created_at", "2025-03-02 09:00:00"}, {"last_seen_at", "2025-03-02 12:30:00"},
          {"last_sync_at", "2025-03-02 12:31:00"}, {"is_current", false}, {"app_version", "1.4.2+37"}},
         {{"id", 13}, {"device_id", "till-1"}, {"device_name", "Front till"}, {"platform", "windows"},
          {"created_at", "2025-03-02 08:00:00"}, {"is_current", true}, {"app_version", "1.5.0+40"}}});
    bool ownGone = false;
    bool holdRevoke = false;
    std::optional<ScriptedReply> revokeReply;
    QStringList asked;
    QStringList went;
};

// Three sessions give two cards, because 11 and 13 share the device id till-1. The server lists
// the current session last, yet its card comes first. Session 13 has no last_seen_at, so its
// creation time, 08:00, is shown as the last activity; the phone shows its last_seen_at, 12:30,
// and not the sync at 12:31.
TEST_F(DevicesScreensTest, ThisDevicesCardComesFirstWithItsSessionsInItsHistory) {
    const auto shown = page();
    waitForList(*shown);
    const QList<QWidget*> shownCards = cards(*shown);
    ASSERT_EQ(shownCards.size(), 2);
    EXPECT_EQ(texts(shownCards[0]).mid(0, 5),
              (QStringList{"💻", "Front till (Windows)", "This device · 2 sessions",
                           "v1.5.0+40 · Last active: 02 Mar 2025, 08:00 AM", "Active"}));
    EXPECT_EQ(texts(shownCards[1]).mid(0, 5),
              (QStringList{"📱", "Redmi Note 12 (Android)", "1 session", "v1.4.2+37 · Last active: 02 Mar 2025, 12:30 PM",
                           "Online"}));

    press(shownCards[0], "device_history");
    QCoreApplication::processEvents();
    // The card is looked up again because the press may have replaced it.
    QWidget* open = cards(*shown)[0];
    EXPECT_EQ(open->findChild<QPushButton*>(QStringLiteral("device_history"))->text(), "Hide history");
    EXPECT_EQ(texts(open).mid(5), (QStringList{"HISTORY", "Current session", "THIS DEVICE",
                                               "Registered: 02 Mar 2025, 08:00 AM", "Last active: 02 Mar 2025, 08:00 AM",
                                               "ID: till-1", "Session 2", "Registered: 01 Mar 2025, 09:00 AM",
                                               "Last active: 01 Mar 2025, 10:00 AM", "ID: till-1"}));
    // The phone's history is opened as well, so that the saved pictures show both cards open.
    press(cards(*shown)[1], "device_history");
    QCoreApplication::processEvents();
    for (const auto& [size, label] :
         {std::pair{QSize(1440, 900), "1440x900_devices"}, {QSize(1280, 800), "1280x800_devices"}})
        test::saveScreenPng(*shown, QStringLiteral("settings_screens"), QString::fromLatin1(label), size);
}

// Neither revoke touches session 13, so the server answers revoked_self false both times, and the
// sign-in and the current page must stay as they are.
TEST_F(DevicesScreensTest, LoggingOutAnotherDeviceOrSessionKeepsThisSignIn) {
    const auto shown = page();
    waitForList(*shown);
    press(cards(*shown)[1], "device_log_out");
    ASSERT_TRUE(QTest::qWaitFor([] { return !toast().isEmpty(); }));
    EXPECT_EQ(toast(), "Device logged out");
    EXPECT_EQ(asked, (QStringList{"Log out device?|All 1 session(s) for “Redmi Note 12 (Android)” will be signed out."}));
    // The toast may come before the reloaded list, so the remaining cards are counted after a
    // second wait.
    waitForList(*shown);
    EXPECT_EQ(cards(*shown).size(), 1);

    AppToast::dismiss();
    press(cards(*shown)[0], "device_history");
    QCoreApplication::processEvents();
    // The history puts the current session first, so rows[0] is 13 and rows[1] is 11.
    const QList<QPushButton*> rows = cards(*shown)[0]->findChildren<QPushButton*>(QStringLiteral("device_session_log_out"));
    ASSERT_EQ(rows.size(), 2);
    QTest::mouseClick(rows[1], Qt::LeftButton);  // the older session of this till
    ASSERT_TRUE(QTest::qWaitFor([] { return !toast().isEmpty(); }));
    EXPECT_EQ(toast(), "Session logged out");
    EXPECT_EQ(asked.last(), "Log out session?|“Front till” will be signed out and must log in again.");
    EXPECT_EQ(revoked(), (QList<int>{12, 11}));
    EXPECT_TRUE(AuthSession::instance().isLoggedIn());
    EXPECT_TRUE(went.isEmpty());
}

TEST_F(DevicesScreensTest, LoggingOutThisDeviceEndsTheSignInHereEvenAfterThePageClosed) {
    {
        const auto shown = page();
        waitForList(*shown);
        press(cards(*shown)[0], "device_log_out");
        ASSERT_TRUE(QTest::qWaitFor([this] { return !went.isEmpty(); }));
    }
    // This device's own session last, so the server still heard the other one.
    EXPECT_EQ(revoked(), (QList<int>{11, 13}));
    EXPECT_EQ(asked, (QStringList{"Log out this device?|All sessions for this device will be signed out, including this phone."}));
    EXPECT_EQ(went, (QStringList{"/login"}));
    EXPECT_FALSE(AuthSession::instance().isLoggedIn());
    // A logout the user asked for leaves no reason behind, unlike the expired session in the
    // failure test.
    EXPECT_EQ(AuthSession::instance().takeLogoutReason(), std::nullopt);

    // Again, with the page closed while the server answers.
    test::TempShopDatabase::signIn(test::TempShopDatabase::owner());
    // With a single session the first revoke is already the one that ends this sign-in, so exactly
    // one reply is held.
    sessions = Json::array({{{"id", 21}, {"device_id", "till-1"}, {"is_current", true}}});
    ownGone = false;
    holdRevoke = true;
    went.clear();
    {
        const auto shown = page();
        waitForList(*shown);
        press(cards(*shown)[0], "device_log_out");
        // At this point the server has removed the session but the page has no answer yet. Leaving
        // the block destroys the page in that state.
        ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldCount() == 1; }));
    }
    server.releaseHeld();
    EXPECT_TRUE(QTest::qWaitFor([] { return !AuthSession::instance().isLoggedIn(); }));
    // went was cleared before, so one entry shows that the closed page's logout led to the sign-in
    // once.
    EXPECT_EQ(went, (QStringList{"/login"}));
}

// The refused and unreachable cases must leave the sign-in and the phone's card in place; a 401
// must end the sign-in. Each round reuses the same page, so it also shows that a failure leaves
// the page usable.
TEST_F(DevicesScreensTest, EveryFailureIsShownAndAnEndedSessionLeadsToSignIn) {
    const auto shown = page();
    waitForList(*shown);
    const struct {
        const char* what;
        std::optional<ScriptedReply> reply;  // none: no network
        // The toast expected: the server's own error text where it sent one, as in the first case,
        // and otherwise a text of the app.
        QString shown;
    } failures[] = {
        {"forbidden", ScriptedReply::json(403, {{"ok", false}, {"error", "Only the owner can do this"}, {"code", "FORBIDDEN"}}),
         "Only the owner can do this"},
        {"owner only", ScriptedReply::json(403, {{"ok", false}, {"code", "OWNER_ONLY"}}), "Could not remove device"},
        {"no network", std::nullopt, "Could not log out device"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        // Without this the toast of the round before would end the wait below at once.
        AppToast::dismiss();
        QUrl closed;
        if (f.reply) {
            revokeReply = f.reply;
        } else {
            // This server is destroyed at the end of the branch, which leaves an address where
            // nothing answers.
            test::FakeBackOffice gone;
            closed = gone.url();
        }
        if (!closed.isEmpty()) qputenv("MORVANE_SERVER_URL", closed.toString().toUtf8());
        press(cards(*shown)[1], "device_log_out");
        ASSERT_TRUE(QTest::qWaitFor([] { return !toast().isEmpty(); }));
        EXPECT_EQ(AppToast::data().value()->type, ToastType::error);
        EXPECT_EQ(toast(), f.shown);
        // The busy mark has to be cleared after a failure too, or the log out button would not
        // come back.
        EXPECT_FALSE(shown->busySessionId());
        QCoreApplication::processEvents();
        EXPECT_TRUE(cards(*shown)[1]->findChild<QPushButton*>(QStringLiteral("device_log_out")));
        server.becomeBackOffice();
    }
    EXPECT_TRUE(AuthSession::instance().isLoggedIn());

    // Without a network the list says so; an ended session goes to the sign-in with its reason.
    {
        QUrl closed;
        {
            test::FakeBackOffice gone;
            closed = gone.url();
        }
        qputenv("MORVANE_SERVER_URL", closed.toString().toUtf8());
        const auto offline = page();
        waitForList(*offline);
        EXPECT_EQ(offline->findChild<QLabel*>(QStringLiteral("server_list_error"))->text(),
                  "Could not load devices. Check your connection.");
        server.becomeBackOffice();
    }
    // The scripted 401 is sent although session 13 is still in the list, so the page learns of the
    // ended session from the revoke reply itself.
    revokeReply = expired();
    press(cards(*shown)[1], "device_log_out");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !went.isEmpty(); }));
    EXPECT_EQ(AuthSession::instance().takeLogoutReason(), "Session expired. Sign in again.");
    EXPECT_FALSE(AuthSession::instance().isLoggedIn());
}

}  // namespace
}  // namespace morvane
