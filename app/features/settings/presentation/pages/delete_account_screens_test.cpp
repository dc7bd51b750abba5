// The account deletion page over a shop database and the test server: what the form shows and
// when it may be sent, what each call sends and how its refusals, an ended session and a missing
// network reach the user, the request followed on a 3-second timer, and when this device's
// business data may be wiped: only once the server erased the shop.
#include "features/settings/presentation/pages/delete_account_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <algorithm>
#include <map>
#include <string>

#include "core/auth/auth_session.h"
#include "core/data/stowbox_database.h"
#include "core/widgets/app_toast.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/screen_png.h"
#include "tests/support/temp_shop_database.h"

// GoogleTest finds PrintTo through the namespace of its argument, so the function has to stand in
// Qt's own. The macros open that namespace when Qt was built inside one and expand to nothing
// otherwise. With it, a failed comparison prints readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::RecordedRequest;
using test::ScriptedReply;

// The body of a refusal: the page shows `error` to the user and decides by `code` and the HTTP
// status.
ScriptedReply refusal(int status, const char* error, const char* code) {
    return ScriptedReply::json(status, {{"ok", false}, {"error", error}, {"code", code}});
}

// The answer to a confirm or a retry. Without `lastError` the field is sent as a JSON null rather
// than left out.
ScriptedReply statusReply(const char* status, const char* lastError = nullptr) {
    return ScriptedReply::json(
        200, {{"ok", true}, {"deletion", {{"status", status}, {"last_error", lastError ? Json(lastError) : Json()}}}});
}

// Each test gets a signed-in owner, a scripted server and a timer that moves only when told. The
// page's outward effects are caught in `asked` and `went`, so a test sets `shop`, `status`,
// `polled` or `posted`, opens a page, acts and compares.
class DeleteAccountScreensTest : public ::testing::Test {
protected:
    // The handlers read the members when a request arrives, not when they are registered. A test
    // can therefore change `status` or queue an answer while a page is already open.
    DeleteAccountScreensTest() {
        server.becomeBackOffice();
        signInWithUnpushedWork();
        server.on("GET", QStringLiteral("/api/account_delete"), [this](const RecordedRequest&) {
            // Queued answers go first, one per request; when they are used up, `status` answers
            // every further preview.
            return polled.isEmpty() ? previewReply(status) : polled.takeFirst();
        });
        server.on("POST", QStringLiteral("/api/account_delete"), [this](const RecordedRequest& request) {
            const std::string action = request.json().value("action", std::string());
            // An action without a scripted answer is accepted as "requested", so a test writes
            // down only the answers it cares about.
            return posted.contains(action) ? posted.at(action) : statusReply("requested");
        });
    }
    // The toast is shared by the whole process, so one left showing would be read by the next test
    // as its own.
    ~DeleteAccountScreensTest() override { AppToast::dismiss(); }

    // The owner, with a bill this device has not pushed yet.
    static void signInWithUnpushedWork() {
        // Puts in the two entries that wiped() looks for. It is called again between the cases of
        // a table, since the case before may have wiped them or signed the owner out.
        test::TempShopDatabase::signIn(test::TempShopDatabase::owner());
        StowboxDatabase::settingsBox().put("stowbox_owner_user_id", stowbox::Value(12));
        StowboxDatabase::settingsBox().put("last_bill_id", stowbox::Value("b-not-pushed"));
    }
    // True only when both entries are gone, so a wipe that stopped halfway does not count as one.
    static bool wiped() {
        return !StowboxDatabase::settingsBox().containsKey("last_bill_id") &&
               !StowboxDatabase::settingsBox().containsKey("stowbox_owner_user_id");
    }
    // Starts from a copy of `shop` and adds the "deletion" part only for a status that is not
    // empty; without that part the page sees no request. `lastError` is copied now, so it has to
    // be set before this is called.
    ScriptedReply previewReply(const QString& deletionStatus) const {
        Json body = shop;
        if (!deletionStatus.isEmpty()) body["deletion"] = {{"status", deletionStatus.toStdString()}, {"last_error", lastError}};
        return ScriptedReply::json(200, body);
    }
    std::unique_ptr<DeleteAccountPage> page(QSize size = {1280, 800}) {
        auto shown = std::make_unique<DeleteAccountPage>(DeleteAccountPage::Services{
            .confirm = [this](QWidget*, ConfirmRequest request) -> QCoro::Task<bool> {
                asked << request.title + u'|' + request.message + u'|' + request.confirmLabel;
                co_return answer;
            },
            .timers = timers,
            .navigation = {.go = [this](const QString& to) { went << to; },
                           .canPop = [] { return true; },
                           .pop = [this] { went << "pop"; },
                           .push = [this](const QString& to, std::any, std::function<void()>) { went << "push " + to; }}});
        // The page has to be shown, because isVisible() is false for every child of a hidden
        // window.
        shown->resize(size);
        shown->show();
        // A load that ends in a deactivation or an expired session leaves loading() true and
        // navigates instead, so waiting for the flag alone would time out.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown->loading() || !went.isEmpty(); }));
        return shown;
    }
    // The network is gone: the back office's address leads to a port where nothing listens.
    static void goOffline() {
        QUrl closed;
        {
            // Lives only in this block. Its address is taken while it listens, and at the closing
            // brace the port is freed, so later connections are refused at once instead of timing
            // out.
            test::FakeBackOffice gone;
            closed = gone.url();
        }
        // Also reaches a page that is already open, as the offline polling case needs. The tables
        // call becomeBackOffice() after each case to point the app at the server again.
        qputenv("MORVANE_SERVER_URL", closed.toString().toUtf8());
    }
    // Counts since the start of the test, the page's first load included, so a test that counts
    // polls notes the number beforehand.
    qsizetype calls(const char* method) const {
        return std::ranges::count_if(server.requests(), [method](const RecordedRequest& r) { return r.method == method; });
    }
    // "title|message", or an empty string when no toast shows. A toast without a title starts with
    // the bar, as in "|Only the owner can delete the shop".
    static QString toast() {
        const auto& shown = AppToast::data().value();
        return shown ? shown->title + u'|' + shown->message : QString();
    }
    // Gives null for a name that does not exist, so a renamed widget shows up as a crash in the
    // helpers that use the result directly.
    template <class W = QWidget>
    static W* child(QWidget& shown, const char* name) {
        return shown.findChild<W*>(QString::fromLatin1(name));
    }
    static QString text(QWidget& shown, const char* name) { return child<QLabel>(shown, name)->text(); }
    static bool submittable(QWidget& shown) { return child<QPushButton>(shown, "delete_account_submit")->isEnabled(); }
    // Ticks the box, types the word and the password or the OTP.
    static void fill(QWidget& shown, const QString& secret) {
        child<QCheckBox>(shown, "delete_account_acknowledge")->setChecked(true);
        // Typed key by key, so the text passes the field's validator; setText() would go around
        // it. Lower case is meant, as the word counts in any case.
        QTest::keyClicks(child<QLineEdit>(shown, "delete_account_confirm"), QStringLiteral("delete"));
        // Both secret fields exist at all times, so visibility tells which of them the preview
        // asked for.
        auto* otp = child<QLineEdit>(shown, "delete_account_otp");
        QTest::keyClicks(otp->isVisibleTo(&shown) ? otp : child<QLineEdit>(shown, "delete_account_password"), secret);
    }
    // Presses a button and waits until the call it started has ended.
    static void press(DeleteAccountPage& shown, const char* button) {
        QTest::mouseClick(child<QPushButton>(shown, button), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.busy(); }));
    }
    // Three seconds on, and the answer of the poll they bring taken in: by default once the page
    // polls again, leaves or says something.
    void poll(std::function<bool()> settled = {}) {
        // Firing drops the page's pending timer, so a count above zero afterwards means that the
        // answer has come and the next tick is armed. A toast or a navigation left from before
        // would end the wait too early, so clear those first.
        timers.advance(DeleteAccountPage::kPollMs);
        if (!settled) settled = [this] { return timers.pendingCount() > 0 || !went.isEmpty() || !toast().isEmpty(); };
        EXPECT_TRUE(QTest::qWaitFor(settled));
    }

    // Members are built from top to bottom and destroyed in reverse, so the database is there
    // before the server, timers and theme and goes after them.
    test::TempShopDatabase database;
    test::FakeBackOffice server;
    test::FakeTimerSource timers;
    test::AppThemeScope theme;
    // The preview every test starts from: password instead of OTP, and five different counts, so
    // that two mixed-up rows cannot pass.
    Json shop = {{"ok", true},
                 {"shop_name", "Chai Point"},
                 {"otp_available", false},
                 {"counts", {{"products", 41}, {"bills", 1200}, {"customers", 86}, {"staff", 3}, {"devices", 2}}}};
    QString status;            // of the shop's request in the previews; empty: none
    Json lastError = nullptr;  // of that request
    QList<ScriptedReply> polled;  // the next answers to a preview, before the one of `status`
    std::map<std::string, ScriptedReply> posted;  // by action; a "requested" status otherwise
    bool answer = true;
    QStringList asked;
    // In order: the path of a go, "pop", or "push " and the path. Empty means the page has not
    // left.
    QStringList went;
};

// Takes the conditions of the button one by one, so that each step shows the missing one holding
// it back.
TEST_F(DeleteAccountScreensTest, TheFormSaysWhatGoesAndItsButtonFollowsTheTyping) {
    const auto shown = page();
    EXPECT_EQ(text(*shown, "delete_account_warning_text"),
              "Deleting “Chai Point” permanently removes the shop from Morvane and every signed-in device.");
    QStringList counts;
    for (int i = 0; i < 5; ++i)
        counts << text(*shown, QStringLiteral("delete_account_count_%1").arg(i).toLatin1().constData());
    EXPECT_EQ(counts, (QStringList{"41", "1200", "86", "3", "2"}));
    EXPECT_TRUE(child(*shown, "delete_account_password")->isVisible());
    EXPECT_FALSE(child(*shown, "delete_account_otp")->isVisible());
    EXPECT_FALSE(child(*shown, "delete_account_status")->isVisible());
    EXPECT_FALSE(shown->polling());

    // Only letters reach the word; its case does not matter.
    auto* word = child<QLineEdit>(*shown, "delete_account_confirm");
    // The blank, the 3 and the hyphen are refused one by one, and the six letters remain.
    QTest::keyClicks(word, QStringLiteral("De l3-ete"));
    EXPECT_EQ(word->text(), "Delete");
    // The word is right, but the box and the password are missing; after the tick the password is
    // still missing.
    EXPECT_FALSE(submittable(*shown));
    child<QCheckBox>(*shown, "delete_account_acknowledge")->setChecked(true);
    EXPECT_FALSE(submittable(*shown));
    QTest::keyClicks(child<QLineEdit>(*shown, "delete_account_password"), QStringLiteral("pw"));
    EXPECT_TRUE(submittable(*shown));
    for (const auto& [size, name] : {std::pair{QSize(1440, 900), "1440x900_delete_account"},
                                     {QSize(1280, 800), "1280x800_delete_account"}})
        test::saveScreenPng(*shown, QStringLiteral("settings_screens"), QString::fromLatin1(name), size);

    // Turned down, the question sends nothing.
    answer = false;
    // `answer` is false, so the question is recorded, the page never becomes busy and no POST may
    // follow.
    press(*shown, "delete_account_submit");
    EXPECT_EQ(asked, (QStringList{"Delete shop permanently?|This removes Chai Point and all bills, products, customers, "
                                  "staff and devices. This cannot be undone.|Delete forever"}));
    EXPECT_EQ(calls("POST"), 0);
    // The backup card leads to the backup.
    QTest::mouseClick(child(*shown, "delete_account_backup"), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(went, QStringList{"push /settings/backup"});
}

// Walks one request from the OTP to the wipe. The shop's name is only blanks and the confirm
// answers with an empty status, so both fallbacks are passed on the way.
TEST_F(DeleteAccountScreensTest, TheRequestSendsOnlyTheOtpAndIsFollowedEveryThreeSecondsUntilTheShopIsGone) {
    shop["shop_name"] = "   ";
    shop["otp_available"] = true;
    shop["phone_masked"] = "98xxxxxx10";
    posted["request_otp"] = ScriptedReply::json(200, {{"ok", true}, {"sent", true}, {"phone_masked", "98xxxxxx10"}});
    posted["confirm"] = statusReply("");
    const auto shown = page();
    EXPECT_FALSE(child(*shown, "delete_account_password")->isVisible());
    EXPECT_EQ(text(*shown, "delete_account_otp_heading"), "WhatsApp OTP · 98xxxxxx10");

    press(*shown, "delete_account_send_otp");
    EXPECT_EQ(toast(), "WhatsApp|OTP sent to 98xxxxxx10");
    EXPECT_EQ(child<QPushButton>(*shown, "delete_account_send_otp")->text(), "Resend");
    // The last request received must be the one for the code; sending it may not start the
    // deletion.
    EXPECT_EQ(server.requests().back().json()["action"], "request_otp");
    // Six characters with a letter among them are five digits.
    fill(*shown, QStringLiteral("12a4567"));
    EXPECT_EQ(child<QLineEdit>(*shown, "delete_account_otp")->text(), "12a456");
    // The limit of six characters cut off the 7, so "12a456" is in the field; its five digits are
    // too few although the field is full.
    EXPECT_FALSE(submittable(*shown));
    child<QLineEdit>(*shown, "delete_account_otp")->setText(QStringLiteral("123456"));
    test::saveScreenPng(*shown, QStringLiteral("settings_screens"), QStringLiteral("1440x900_delete_account_otp"),
                        {1440, 900});

    press(*shown, "delete_account_submit");
    // The blank name was trimmed to nothing, so the question says "your shop" instead of leaving a
    // gap.
    EXPECT_TRUE(asked.value(0).contains("This removes your shop and all bills"));
    // Compared as a whole, so a password sent along, even an empty one, would fail here.
    EXPECT_EQ(server.requests().back().json(),
              (Json{{"action", "confirm"}, {"confirm", "DELETE"}, {"acknowledged", true}, {"otp", "123456"}}));
    // An empty status is a request received.
    EXPECT_EQ(toast(), "Request received|Deletion requested. This shop will be removed in the background.");
    EXPECT_EQ(text(*shown, "delete_account_status_heading"), "Deletion requested");
    // The request is open now: the word is locked and the button stays off, though everything is
    // still filled in.
    EXPECT_FALSE(child<QLineEdit>(*shown, "delete_account_confirm")->isEnabled());
    EXPECT_FALSE(submittable(*shown));

    // One answer for each of the three polls below; two of them are "processing", so polling has
    // to arm itself again after an answer and not just after the request.
    polled = {previewReply("processing"), previewReply("processing"), previewReply("completed")};
    const qsizetype loaded = calls("GET");
    // One millisecond short of the interval, at 2999 ms, no preview may have been asked for.
    timers.advance(DeleteAccountPage::kPollMs - 1);
    EXPECT_EQ(calls("GET"), loaded);
    // The success toast of the request is still showing; left there, poll() would take it for the
    // sign that its answer has arrived and return too early.
    AppToast::dismiss();
    poll();
    EXPECT_EQ(text(*shown, "delete_account_status_heading"), "Deletion in progress");
    for (const auto& [size, name] : {std::pair{QSize(1440, 900), "1440x900_delete_account_running"},
                                     {QSize(1280, 800), "1280x800_delete_account_running"}})
        test::saveScreenPng(*shown, QStringLiteral("settings_screens"), QString::fromLatin1(name), size);
    poll();
    // Two polls have seen the deletion running, and that must not touch the data on this device
    // yet.
    EXPECT_FALSE(wiped());
    poll();
    // Three ticks, three requests: nothing was asked twice and nothing after "completed".
    EXPECT_EQ(calls("GET"), loaded + 3);
    EXPECT_TRUE(wiped());
    EXPECT_FALSE(AuthSession::instance().isLoggedIn());
    EXPECT_EQ(went, QStringList{"/trial-onboarding"});
    EXPECT_EQ(timers.pendingCount(), 0);
}

// The same INACTIVE refusal appears twice with opposite results: while a request is running it
// means the shop was erased and the data goes; at load it is a mere deactivation and the data
// stays. Refusals, an ended session and a lost network never wipe.
TEST_F(DeleteAccountScreensTest, TheShopsDataIsWipedOnlyOnceTheServerErasedTheShop) {
    enum class Poll { none, answer, offline };
    const QString deactivated = QStringLiteral("Your account was deactivated by admin.");
    const QString expired = QStringLiteral("Session expired. Sign in again.");
    const struct {
        const char* what;
        QString loaded;  // the status of the shop's request at load
        std::optional<ScriptedReply> atLoad;  // in place of the preview
        Poll poll;
        ScriptedReply polled;
        bool wiped;
        QString went;
        std::optional<QString> reason;  // of a forced sign-out; none: signed in, or signed out plainly
        QString toast;
        bool stillPolling;
    } cases[] = {
        {"completed at load", "completed", std::nullopt, Poll::none, {}, true, "/trial-onboarding", std::nullopt, "",
         false},
        {"completed while polling", "processing", std::nullopt, Poll::answer, previewReply("completed"), true,
         "/trial-onboarding", std::nullopt, "", false},
        {"deactivated while its request runs", "requested", std::nullopt, Poll::answer,
         refusal(403, "Account deactivated", "INACTIVE"), true, "/trial-onboarding", std::nullopt, "", false},
        {"deactivated at load", "", refusal(403, "Account deactivated", "INACTIVE"), Poll::none, {}, false, "/login",
         deactivated, "", false},
        {"refused to this login while polling", "processing", std::nullopt, Poll::answer,
         refusal(403, "Only the owner or a manager can do this", "FORBIDDEN"), false, "", std::nullopt,
         "|Only the owner or a manager can do this", false},
        {"refused as not the owner while polling", "processing", std::nullopt, Poll::answer,
         refusal(403, "Only the owner can delete the shop", "OWNER_ONLY"), false, "", std::nullopt,
         "|Only the owner can delete the shop", false},
        {"an ended session while polling", "processing", std::nullopt, Poll::answer,
         refusal(401, "Session expired", "UNAUTHORIZED"), false, "/login", expired, "", false},
        {"no network while polling", "processing", std::nullopt, Poll::offline, {}, false, "", std::nullopt, "", true},
        {"a server error while polling", "requested", std::nullopt, Poll::answer,
         ScriptedReply::json(500, {{"ok", false}}), false, "", std::nullopt, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have signed the owner out and emptied the settings, so each one
        // begins with a session and an unpushed bill.
        signInWithUnpushedWork();
        went.clear();
        AppToast::dismiss();
        status = c.loaded;
        polled.clear();
        if (c.atLoad) polled << *c.atLoad;
        {
            // The page lives only in this block, so that the check after it sees the timers
            // without a page.
            auto shown = page();
            // Queued only after the page has loaded; earlier, the load itself would have used it
            // up instead of the poll.
            if (c.poll == Poll::answer) polled << c.polled;
            if (c.poll == Poll::offline) goOffline();
            if (c.poll != Poll::none) poll();
            EXPECT_EQ(wiped(), c.wiped);
            EXPECT_EQ(went, c.went.isEmpty() ? QStringList() : QStringList{c.went});
            // In this table, leaving the page and being signed out go together: a case that stays
            // put must also keep its session.
            EXPECT_EQ(AuthSession::instance().isLoggedIn(), c.went.isEmpty());
            // Tells a forced sign-out, which leaves a reason for the sign-in, from the plain one
            // after an erased shop, which leaves none.
            EXPECT_EQ(AuthSession::instance().takeLogoutReason(), c.reason);
            EXPECT_EQ(toast(), c.toast);
            // Only the passing failures, no network and a 500, keep the page asking; a 403 stops
            // it for good.
            EXPECT_EQ(shown->polling(), c.stillPolling);
        }
        // The page gone, nothing polls on.
        EXPECT_EQ(timers.pendingCount(), 0);
        server.becomeBackOffice();
    }
}

// Refusals keep the session and show the server's words with a Retry; a lost network gets the
// page's own text. Only an expired session sends the user to the sign-in.
TEST_F(DeleteAccountScreensTest, ALoadThatFailsSaysWhyAndAnEndedSessionLeadsToSignIn) {
    const struct {
        const char* what;
        std::optional<ScriptedReply> reply;  // none: no network
        QString shown;
    } cases[] = {
        {"refused to a staff login", refusal(403, "Only the owner can delete the shop", "OWNER_ONLY"),
         "Only the owner can delete the shop"},
        {"forbidden", refusal(403, "Not allowed", "FORBIDDEN"), "Not allowed"},
        {"no network", std::nullopt, "Could not load account. Check your connection."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Just one refusal is queued, so the first load fails and the one started by "Retry" falls
        // through to the ordinary preview.
        if (c.reply) polled = {*c.reply};
        else goOffline();
        const auto shown = page();
        EXPECT_EQ(text(*shown, "server_list_error"), c.shown);
        // Being refused the preview, even with a 403, must not sign the user out.
        EXPECT_TRUE(AuthSession::instance().isLoggedIn());
        if (c.reply) {
            // "Retry" loads again, and the form comes.
            QTest::mouseClick(child<QPushButton>(*shown, "server_list_retry"), Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&] { return child(*shown, "delete_account_submit")->isVisible(); }));
        } else {
            test::saveScreenPng(*shown, QStringLiteral("settings_screens"),
                                QStringLiteral("1280x800_delete_account_offline"), {1280, 800});
        }
        server.becomeBackOffice();
    }

    polled = {refusal(401, "Session expired", "UNAUTHORIZED")};
    const auto ended = page();
    EXPECT_EQ(went, QStringList{"/login"});
    EXPECT_EQ(AuthSession::instance().takeLogoutReason(), "Session expired. Sign in again.");
    // The session has ended, but the bill that was never pushed must still be there for the next
    // sign-in.
    EXPECT_TRUE(StowboxDatabase::settingsBox().containsKey("last_bill_id"));
    // The session is gone now, so this page finds no token and fails before it sends anything.
    const auto signedOut = page();
    EXPECT_EQ(text(*signedOut, "server_list_error"), "Not signed in");
}

// Runs the three calls through refusals, a lost network and an expired session. Whatever happens,
// nothing is wiped, and the form can be used again unless the session has ended.
TEST_F(DeleteAccountScreensTest, AnActionThatFailsSaysSoAndKeepsTheForm) {
    const struct {
        const char* what;
        const char* action;  // "confirm", "request_otp" or "retry"
        std::optional<ScriptedReply> reply;  // none: no network
        QString toast;       // title and text
        bool endsSession;
    } cases[] = {
        {"a wrong password", "confirm", refusal(400, "Wrong password", "BAD_PASSWORD"), "Could not delete|Wrong password",
         false},
        {"a refused request", "confirm", refusal(403, "Only the owner can delete the shop", "OWNER_ONLY"),
         "Could not delete|Only the owner can delete the shop", false},
        {"a request without network", "confirm", std::nullopt, "Could not delete|Could not delete account. Try again.",
         false},
        {"a request of an ended session", "confirm", refusal(401, "Session expired", "UNAUTHORIZED"), "", true},
        {"an OTP limit", "request_otp", refusal(429, "Too many OTPs", "RATE_LIMITED"), "OTP failed|Too many OTPs", false},
        {"an OTP without network", "request_otp", std::nullopt, "OTP failed|Could not send OTP", false},
        {"an OTP of an ended session", "request_otp", refusal(401, "Session expired", "UNAUTHORIZED"), "", true},
        {"a retry refused", "retry", refusal(409, "There is no deletion to retry", "NO_REQUEST"),
         "Could not retry|There is no deletion to retry", false},
        // The retry alone takes a 401 as a refusal like any other.
        {"a retry of an ended session", "retry", refusal(401, "Session expired", "UNAUTHORIZED"),
         "Could not retry|Session expired", false},
        {"a retry without network", "retry", std::nullopt, "Could not retry|Could not retry deletion", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        signInWithUnpushedWork();
        went.clear();
        AppToast::dismiss();
        const std::string action = c.action;
        // The button for the code shows only when an OTP is available, while the confirm cases
        // type a password and so need it off.
        shop["otp_available"] = action == "request_otp";
        // The retry button shows only for a failed request; the other actions need a shop without
        // one.
        status = action == "retry" ? QStringLiteral("failed") : QString();
        const auto shown = page();
        if (action == "confirm") fill(*shown, QStringLiteral("pw"));
        // Done after page() has loaded, so that only the action fails and not the preview before
        // it.
        if (c.reply) posted[action] = *c.reply;
        else goOffline();
        press(*shown, action == "confirm" ? "delete_account_submit"
                      : action == "retry" ? "delete_account_retry"
                                          : "delete_account_send_otp");
        EXPECT_EQ(toast(), c.toast);
        EXPECT_EQ(went, c.endsSession ? QStringList{"/login"} : QStringList());
        EXPECT_EQ(AuthSession::instance().isLoggedIn(), !c.endsSession);
        // Holds for the expired sessions too: signing out alone leaves the data.
        EXPECT_FALSE(wiped());
        if (!c.endsSession && action == "confirm") {
            // What was typed stays, and the button is free again.
            EXPECT_EQ(child<QLineEdit>(*shown, "delete_account_password")->text(), "pw");
            EXPECT_TRUE(submittable(*shown));
        }
        // Taking the reason clears it, so an expired session in one case does not leave its text
        // behind for the next.
        AuthSession::instance().takeLogoutReason();
        posted.clear();
        server.becomeBackOffice();
    }
}

// Follows a failed request back to a running one, then a running one into failure, and checks that
// closing the page takes its timer along.
TEST_F(DeleteAccountScreensTest, AFailedDeletionIsRetriedAndPollingStopsWithThePage) {
    status = QStringLiteral("failed");
    {
        const auto shown = page();
        EXPECT_EQ(text(*shown, "delete_account_status_heading"), "Deletion failed");
        // `lastError` is null here, so the page falls back to its own sentence; further down the
        // server's text takes its place.
        EXPECT_EQ(text(*shown, "delete_account_status_body"), "The deletion did not finish. You can retry the same request.");
        EXPECT_FALSE(child<QLineEdit>(*shown, "delete_account_confirm")->isEnabled());
        EXPECT_FALSE(child<QLineEdit>(*shown, "delete_account_password")->isEnabled());
        // Ticks the box while the word and the password are locked, so the button has to stay off:
        // a failed request is retried, not sent anew.
        fill(*shown, {});
        EXPECT_FALSE(submittable(*shown));
        EXPECT_FALSE(shown->polling());
        for (const auto& [size, name] : {std::pair{QSize(1440, 900), "1440x900_delete_account_failed"},
                                         {QSize(1280, 800), "1280x800_delete_account_failed"}})
            test::saveScreenPng(*shown, QStringLiteral("settings_screens"), QString::fromLatin1(name), size);

        posted["retry"] = statusReply("processing");
        press(*shown, "delete_account_retry");
        // A retry carries only its action, with no word, tick or secret, since the request was
        // confirmed before.
        EXPECT_EQ(server.requests().back().json(), (Json{{"action", "retry"}}));
        EXPECT_EQ(shown->status(), "processing");
        EXPECT_TRUE(shown->polling());
    }
    // The request was still being followed when the page went, and its pending timer must have
    // gone with it.
    EXPECT_EQ(timers.pendingCount(), 0);

    // Opened again, it follows the request from where the server is.
    status = QStringLiteral("requested");
    const auto again = page();
    EXPECT_TRUE(again->polling());
    // Set before previewReply() is called on the next line, which copies it into the answer.
    lastError = "Bills could not be erased";
    polled = {previewReply("failed")};
    // Needs its own condition: a failed answer neither arms a timer nor navigates nor shows a
    // toast, so the usual one would wait until it timed out.
    poll([&] { return again->status() == QLatin1String("failed"); });
    EXPECT_FALSE(again->polling());
    EXPECT_EQ(text(*again, "delete_account_status_body"), "Bills could not be erased");
    EXPECT_TRUE(child(*again, "delete_account_retry")->isVisible());
}

}  // namespace
}  // namespace morvane
