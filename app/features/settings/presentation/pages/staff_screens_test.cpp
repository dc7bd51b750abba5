// The staff users page and the staff role page over a shop database and the test server: what the
// list shows, what each card action and the editor send, and how every refusal, an ended session
// and a missing network reach the user.
#include "features/settings/presentation/pages/staff_users_page.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "core/auth/auth_session.h"
#include "core/auth/permission_service.h"
#include "core/business/business_profile_settings.h"
#include "core/data/stowbox_database.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/primary_button.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "features/restaurant/presentation/widgets/pin_entry_sheet.h"
#include "features/settings/presentation/pages/staff_role_page.h"
#include "features/settings/presentation/widgets/server_list_body.h"
#include "features/settings/presentation/widgets/staff_editor_sheet.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/fake_clock.h"
#include "tests/support/screen_png.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::ScriptedReply;

// Builds a refusal as the staff endpoint sends it: the tests expect `error` to reach the user word
// for word, while the status decides whether a failed load ends the session.
ScriptedReply refusal(int status, const char* error, const char* code) {
    return ScriptedReply::json(status, {{"ok", false}, {"error", error}, {"code", code}});
}

// Active, with a PIN and a phone stored with its country code, so the card offers "Revoke" and
// "Change PIN" and prints the number behind a plus sign.
const Json kRavi = {{"id", 7}, {"display_name", "Ravi"}, {"phone", "919876543210"}, {"role", "cashier"},
                    {"role_label", "Cashier"}, {"is_active", true}, {"has_pin", true}};
// The opposite of Ravi in each of these: inactive, without a PIN and with no phone key at all,
// which gives "Restore", "Set PIN" and "No mobile yet".
const Json kMeena = {{"id", 8}, {"display_name", "Meena"}, {"role", "manager"}, {"role_label", "Manager"},
                     {"is_active", false}, {"has_pin", false}};

// Signs the owner in against a scripted server and replaces the page's two ways out, the
// confirmation and the navigation, with recorders. A test creates a page, waits for its list, acts
// on real widgets and then reads the toast, the recorded requests, `asked` and `went`.
class StaffScreensTest : public ::testing::Test {
protected:
    StaffScreensTest() {
        server.becomeBackOffice();
        test::TempShopDatabase::signIn(test::TempShopDatabase::owner());
        // These are only the defaults: a test that needs another reply calls `on` again for the
        // same method and path. The list is fixed, so no POST changes what a reload shows.
        server.on("GET", QStringLiteral("/api/staff"),
                  ScriptedReply::json(200, {{"ok", true}, {"staff", Json::array({kRavi, kMeena})}}));
        server.on("POST", QStringLiteral("/api/staff"), ScriptedReply::json(200, {{"ok", true}}));
    }
    // The toast is reached through static calls and belongs to no page, so one left standing could
    // satisfy the next test's wait.
    ~StaffScreensTest() override { AppToast::dismiss(); }

    // The callbacks capture the fixture, so the page must not outlive the test; each test holds it
    // in a local. Loading may still be under way on return, hence the waitForList that usually
    // follows.
    std::unique_ptr<StaffUsersPage> page() {
        auto shown = std::make_unique<StaffUsersPage>(StaffUsersPage::Services{
            .businessProfile = profile,
            .confirm = [this](QWidget*, ConfirmRequest request) -> QCoro::Task<bool> {
                // No dialog opens: the title is noted and the fixture's `answer` is given at once,
                // so a test picks "yes" or "no" beforehand.
                asked << request.title;
                co_return answer;
            },
            .navigation = {.go = [this](const QString& to) { went << to; }}});
        shown->resize(1280, 800);
        shown->show();
        return shown;
    }
    // Runs the event loop until the list has settled or the wait times out. The list body is
    // looked up on each check, so no pointer to it is kept between them. A timeout marks the test
    // as failed but does not stop it.
    static void waitForList(StaffUsersPage& shown) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.findChild<ServerListBody*>()->loading(); }));
    }
    // The network is gone: the back office's address leads to a port where nothing listens.
    void goOffline() {
        QUrl closed;
        {
            // This second server exists only to obtain an address: it is destroyed at the closing
            // brace, before the address is used, which leaves a port that refuses connections.
            test::FakeBackOffice gone;
            closed = gone.url();
        }
        // The environment belongs to the whole process, so the outage lasts until
        // server.becomeBackOffice() is called; tests do that before they go on.
        qputenv("MORVANE_SERVER_URL", closed.toString().toUtf8());
    }
    // Counts the list requests since the test began, so callers compare two readings. The method
    // is checked because changes are posted to the same path.
    qsizetype loads() const {
        return std::ranges::count_if(server.requests(), [](const test::RecordedRequest& r) {
            return r.method == "GET" && r.path == QLatin1String("/api/staff");
        });
    }
    // Empty when no toast is up. Tests therefore dismiss the last one before acting and then wait
    // for a text that is not empty.
    static QString toast() {
        const auto& shown = AppToast::data().value();
        return shown ? shown->message : QString();
    }
    // The card on screen; the one a reload replaced may still wait to be deleted.
    static QWidget* card(QWidget& page, const QString& name) {
        QCoreApplication::processEvents();  // a card just added shows once its layout runs
        // After a reload two cards can carry the same name for a while, so the first match might
        // be the old one; the hidden ones are passed over.
        for (QWidget* shown : page.findChildren<QWidget*>(name))
            if (!shown->isHidden()) return shown;
        return nullptr;
    }
    // Looks for the button inside the card, as the cards use the same button names. A failed
    // ASSERT leaves only this helper, so the test itself carries on.
    static void click(QWidget& page, const QString& name, const char* button) {
        QWidget* holder = card(page, name);
        ASSERT_TRUE(holder) << name.toStdString();
        auto* pressed = holder->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_TRUE(pressed) << button;
        QTest::mouseClick(pressed, Qt::LeftButton);
    }
    // The sheet on screen; one closed a moment ago may still wait to be deleted.
    template <class Sheet>
    static Sheet* openSheet(QWidget& page) {
        for (Sheet* sheet : page.findChildren<Sheet*>())
            if (!sheet->isClosed()) return sheet;
        return nullptr;
    }
    // Sends key events and confirms with Return, so the sheet's own handling of input is exercised
    // as well.
    static void typePin(QWidget& page, const QString& pin) {
        auto* sheet = openSheet<PinEntrySheet>(page);
        ASSERT_TRUE(sheet);
        auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("pin_sheet_field"));
        QTest::keyClicks(field, pin);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Needs the error label to exist, so it is meant for a page whose load has failed.
    static QString errorText(QWidget& page) {
        return page.findChild<QLabel*>(QStringLiteral("server_list_error"))->text();
    }

    // The order matters: members are built from top to bottom, and the two settings objects below
    // ask StowboxDatabase for its settings box and use the clock, so the database and the clock
    // must come first.
    test::TempShopDatabase database;
    test::FakeBackOffice server;
    test::FakeClock clock;
    RestaurantModeSettings restaurantMode{StowboxDatabase::settingsBox()};
    BusinessProfileSettings profile{StowboxDatabase::settingsBox(), restaurantMode, clock};
    test::AppThemeScope theme;
    // The reply the faked confirmation gives. `asked` and `went` collect the confirmation titles
    // and the visited paths in the order they came.
    bool answer = true;
    QStringList asked;
    QStringList went;
};

TEST_F(StaffScreensTest, TheListShowsEveryLoginAndItsOwnButtonsAtBothDesktopSizes) {
    const auto shown = page();
    waitForList(*shown);
    QWidget* ravi = shown->findChild<QWidget*>(QStringLiteral("staff_card_7"));
    QWidget* meena = shown->findChild<QWidget*>(QStringLiteral("staff_card_8"));
    ASSERT_TRUE(ravi && meena);
    // Gathers the labels first and the buttons after them, so the comparisons below check the
    // wording and also the order on the card.
    const auto texts = [](QWidget* card) {
        QStringList all;
        for (const QLabel* label : card->findChildren<QLabel*>()) all << label->text();
        for (const QPushButton* button : card->findChildren<QPushButton*>()) all << button->text();
        return all;
    };
    EXPECT_EQ(texts(ravi), (QStringList{"Ravi", "Active", "+919876543210 · Cashier", "Replace", "Revoke", "Sign out",
                                        "Change PIN", "Delete"}));
    EXPECT_EQ(texts(meena), (QStringList{"Meena", "Off", "No mobile yet · Manager", "Replace", "Restore", "Sign out",
                                         "Set PIN", "Delete"}));
    // A reply without roles keeps the four built in.
    EXPECT_EQ(shown->roles(), builtInStaffRoles());
    for (const auto& [size, label] : {std::pair{QSize(1440, 900), "1440x900_staff"}, {QSize(1280, 800), "1280x800_staff"}})
        test::saveScreenPng(*shown, QStringLiteral("settings_screens"), QString::fromLatin1(label), size);
}

TEST_F(StaffScreensTest, ALoadThatFailsSaysWhyAndAnEndedSessionLeadsToSignIn) {
    const struct {
        const char* what;
        std::optional<ScriptedReply> reply;  // none: no network
        QString shown;
    } cases[] = {
        {"refused to a staff login", refusal(403, "Only the owner or a manager can do this", "FORBIDDEN"),
         "Only the owner or a manager can do this"},
        {"owner only", refusal(403, "Only the owner can manage staff", "OWNER_ONLY"), "Only the owner can manage staff"},
        {"no network", std::nullopt, "Could not load staff. Check your connection."},
    };
    // Each round opens a new page, so the error it reads comes from that round's own load.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.reply)
            server.on("GET", QStringLiteral("/api/staff"), *c.reply);
        else
            goOffline();
        const auto shown = page();
        waitForList(*shown);
        EXPECT_EQ(errorText(*shown), c.shown);
        // Neither a 403 nor a lost connection may sign the user out; only the 401 further down
        // does.
        EXPECT_TRUE(AuthSession::instance().isLoggedIn());
        server.becomeBackOffice();
    }

    server.on("GET", QStringLiteral("/api/staff"), refusal(401, "Session expired", "UNAUTHORIZED"));
    const auto ended = page();
    // Waits for the navigation and not for the list, because an ended session sends the user to
    // another page.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !went.isEmpty(); }));
    EXPECT_EQ(went, (QStringList{"/login"}));
    EXPECT_FALSE(AuthSession::instance().isLoggedIn());
    EXPECT_EQ(AuthSession::instance().takeLogoutReason(), "Session expired. Sign in again.");
    // There is no wait here: without a session the page is expected to show its error straight
    // away.
    const auto signedOut = page();
    EXPECT_EQ(errorText(*signedOut), "Not signed in");
}

TEST_F(StaffScreensTest, EachCardActionSendsItsChangeAndSaysHowItWent) {
    const auto shown = page();
    waitForList(*shown);
    // One page serves all the rows. Since the scripted list never changes, card 7 is active again
    // after each reload and still offers its buttons, so no row depends on what an earlier one
    // did. Signing out phones changes nothing the list shows, and it is the one action expected
    // not to reload.
    const struct {
        const char* card;
        const char* button;
        QString pin;  // typed into the PIN prompt, when the action asks one
        Json body;
        QString asked;  // the confirmation's title; empty when none is asked
        QString done;
        bool reloads;
    } cases[] = {
        {"staff_card_7", "staff_revoke", {}, {{"action", "set_active"}, {"id", 7}, {"is_active", false}},
         "Revoke access?", "Access revoked. Their phone is signed out.", true},
        {"staff_card_8", "staff_restore", {}, {{"action", "set_active"}, {"id", 8}, {"is_active", true}}, {},
         "Access restored. They can sign in with OTP.", true},
        {"staff_card_7", "staff_sign_out", {}, {{"action", "revoke"}, {"id", 7}}, "Sign out phones?",
         "Signed out of every phone", false},
        {"staff_card_8", "staff_pin", "2468", {{"action", "set_pin"}, {"id", 8}, {"pin", "2468"}}, {},
         "Counter PIN saved", true},
        {"staff_card_7", "staff_delete", {}, {{"action", "delete"}, {"id", 7}}, "Delete staff login?", "Staff deleted",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The recorder and the toast are cleared and the loads counted before the click, so the
        // checks below see only what this action caused.
        asked.clear();
        AppToast::dismiss();
        const qsizetype before = loads();
        click(*shown, QString::fromLatin1(c.card), c.button);
        if (!c.pin.isEmpty()) typePin(*shown, c.pin);
        ASSERT_TRUE(QTest::qWaitFor([] { return !toast().isEmpty(); }));
        EXPECT_EQ(toast(), c.done);
        EXPECT_EQ(server.lastRequestTo(QStringLiteral("/api/staff"))->json(), c.body);
        EXPECT_EQ(asked, c.asked.isEmpty() ? QStringList() : QStringList{c.asked});
        // The loads are compared only once the list has settled. This relies on a reload having
        // begun by the time the toast is up; otherwise the wait would end at once and the count
        // would be 0 where 1 is expected.
        waitForList(*shown);
        EXPECT_EQ(loads() - before, c.reloads ? 1 : 0);
        EXPECT_FALSE(shown->busyStaffId());
    }

    // "Cancel" sends nothing; a PIN of three digits is refused before the server hears of it.
    const qsizetype sent = server.requests().size();
    // Makes the faked confirmation say no, so the delete below stops there. The request count
    // taken before it is compared only after the PIN attempt and so covers both.
    answer = false;
    click(*shown, QStringLiteral("staff_card_7"), "staff_delete");
    AppToast::dismiss();
    click(*shown, QStringLiteral("staff_card_7"), "staff_pin");
    typePin(*shown, QStringLiteral("123"));
    EXPECT_TRUE(QTest::qWaitFor([] { return !toast().isEmpty(); }));
    EXPECT_EQ(toast(), "Enter a 4-digit PIN");
    EXPECT_EQ(server.requests().size(), sent);

    // A refusal shows the server's text, also a 401, which ends no session from a card; without a
    // network the action says so rather than nothing.
    answer = true;
    const struct {
        const char* what;
        std::optional<ScriptedReply> reply;
        QString shown;
    } failures[] = {
        {"forbidden", refusal(403, "Only the owner or a manager can do this", "FORBIDDEN"),
         "Only the owner or a manager can do this"},
        {"owner only", refusal(403, "Only the owner can manage staff", "OWNER_ONLY"), "Only the owner can manage staff"},
        {"ended session", refusal(401, "Session expired", "UNAUTHORIZED"), "Session expired"},
        {"no network", std::nullopt, "Could not reach the server. Check your connection."},
    };
    // The same action is repeated with a different failure each time. It can be, because a failed
    // change must leave the card as it was.
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        AppToast::dismiss();
        if (f.reply)
            server.on("POST", QStringLiteral("/api/staff"), *f.reply);
        else
            goOffline();
        click(*shown, QStringLiteral("staff_card_7"), "staff_revoke");
        ASSERT_TRUE(QTest::qWaitFor([] { return !toast().isEmpty(); }));
        EXPECT_EQ(AppToast::data().value()->type, ToastType::error);
        EXPECT_EQ(toast(), f.shown);
        EXPECT_FALSE(shown->busyStaffId());
        // The card must still offer "Revoke": had the page marked the login inactive before the
        // server agreed, "Restore" would stand here.
        EXPECT_TRUE(card(*shown, QStringLiteral("staff_card_7"))->findChild<QPushButton*>("staff_revoke"));
        server.becomeBackOffice();
    }
    // `went` is never cleared in this test, so this covers all the actions above, the one answered
    // with 401 included.
    EXPECT_TRUE(went.isEmpty());
    EXPECT_TRUE(AuthSession::instance().isLoggedIn());
}

TEST_F(StaffScreensTest, TheEditorChecksTheMobileAndNameAndSaysWhatTheReplaceDid) {
    const auto shown = page();
    waitForList(*shown);
    // Fills in the open editor and saves. The fields are emptied first because a replace opens
    // with the stored values, and typed text would otherwise be added to them.
    const auto fill = [&](const QString& mobile, const QString& name) {
        auto* sheet = openSheet<StaffEditorSheet>(*shown);
        ASSERT_TRUE(sheet);
        auto* mobileField = sheet->findChild<QLineEdit*>(QStringLiteral("staff_mobile"));
        mobileField->clear();
        QTest::keyClicks(mobileField, mobile);
        auto* nameField = sheet->findChild<QLineEdit*>(QStringLiteral("staff_display_name"));
        nameField->clear();
        QTest::keyClicks(nameField, name);
        QTest::mouseClick(sheet->findChild<PrimaryButton*>(QStringLiteral("staff_editor_save"))->button(), Qt::LeftButton);
    };
    // Reads the key stored with each entry and not its label, since the key is what the request
    // carries as `role`.
    const auto roleKeys = [&] {
        auto* roles = openSheet<StaffEditorSheet>(*shown)->findChild<QComboBox*>(QStringLiteral("staff_role"));
        QStringList keys;
        for (int i = 0; i < roles->count(); ++i) keys << roles->itemData(i).toString();
        return keys;
    };
    // Returns whichever toast comes first, success or refusal, so an old one must be dismissed
    // before the save.
    const auto saved = [&] {
        EXPECT_TRUE(QTest::qWaitFor([] { return !toast().isEmpty(); }));
        return toast();
    };

    // A shop without tables or kitchen tickets adds cashiers and managers only.
    QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("staff_add")), Qt::LeftButton);
    EXPECT_EQ(roleKeys(), (QStringList{"cashier", "manager"}));
    // The input is tidied before it is sent: "98765-43210" becomes "9876543210" with the country
    // code in a field of its own, and " Asha " loses its spaces. The role is left alone, so the
    // first entry, cashier, goes out.
    fill(QStringLiteral("98765-43210"), QStringLiteral(" Asha "));
    EXPECT_EQ(saved(), "Staff saved. They sign in with this mobile OTP.");
    EXPECT_EQ(server.lastRequestTo(QStringLiteral("/api/staff"))->json(),
              (Json{{"action", "create"}, {"mobile", "9876543210"}, {"country_code", "91"}, {"display_name", "Asha"},
                    {"role", "cashier"}}));

    // The first number is refused although it is the right phone with its country code typed in
    // front. The second has ten digits but starts with 5, so the length alone is not enough. A
    // name made of spaces counts as empty.
    const struct {
        const char* mobile;
        const char* name;
        QString shown;
    } refused[] = {
        {"+91 98765 43210", "Asha", "Enter a valid 10-digit mobile number"},
        {"5876543210", "Asha", "Enter a valid 10-digit mobile number"},
        {"9876543210", "   ", "Enter the staff name"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.mobile);
        AppToast::dismiss();
        // The save before this reloads the list. Its GET has to be over before the requests are
        // counted, or it would look like something the refused form had sent.
        waitForList(*shown);
        const qsizetype sent = server.requests().size();
        QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("staff_add")), Qt::LeftButton);
        fill(QString::fromLatin1(r.mobile), QString::fromLatin1(r.name));
        EXPECT_EQ(saved(), r.shown);
        EXPECT_EQ(server.requests().size(), sent);
    }

    // Ravi's stored "91" and ten digits open as the ten digits: keeping them is no new phone.
    AppToast::dismiss();
    waitForList(*shown);
    click(*shown, QStringLiteral("staff_card_7"), "staff_replace");
    EXPECT_EQ(openSheet<StaffEditorSheet>(*shown)->findChild<QLineEdit*>(QStringLiteral("staff_mobile"))->text(),
              "9876543210");
    // Only the name differs from the stored login, so the toast must not claim that a phone was
    // signed out.
    fill(QStringLiteral("9876543210"), QStringLiteral("Ravi Kumar"));
    EXPECT_EQ(saved(), "Replaced.");
    AppToast::dismiss();
    waitForList(*shown);
    click(*shown, QStringLiteral("staff_card_7"), "staff_replace");
    // The scripted list still holds the old number, so this one counts as a change: the toast
    // mentions the old phone and the request carries `mobile` and `country_code`.
    fill(QStringLiteral("9123456789"), QStringLiteral("Ravi Kumar"));
    EXPECT_EQ(saved(), "Replaced. The old phone is signed out.");
    EXPECT_EQ(server.lastRequestTo(QStringLiteral("/api/staff"))->json(),
              (Json{{"action", "update"}, {"id", 7}, {"display_name", "Ravi Kumar"}, {"role", "cashier"},
                    {"mobile", "9123456789"}, {"country_code", "91"}}));

    AppToast::dismiss();
    waitForList(*shown);
    // The connection is cut only after the list has settled, so the save is the one request that
    // meets the outage.
    goOffline();
    QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("staff_add")), Qt::LeftButton);
    fill(QStringLiteral("9123456789"), QStringLiteral("Asha"));
    EXPECT_EQ(saved(), "Could not save staff user");
    // The flag must be cleared after a failure too, or the page would go on reporting a save in
    // progress.
    EXPECT_FALSE(shown->saving());
    server.becomeBackOffice();
}

TEST_F(StaffScreensTest, TheRolePageStoresAnOwnersChoiceAndOnlyShowsAStaffLoginsRole) {
    {
        // An empty navigation will do, since nothing here presses the back button. The block
        // destroys this page before another login signs in; a page copies the role when it is
        // built and would go on showing the old one.
        StaffRolePage rolePage({});
        rolePage.show();
        QTest::mouseClick(rolePage.findChild<QWidget*>(QStringLiteral("staff_role_cashier")), Qt::LeftButton);
        EXPECT_EQ(PermissionService::instance().role(), StaffRole::cashier);
        EXPECT_EQ(toast(), "Role set to Cashier");
        QCoreApplication::processEvents();
        QStringList allowed;
        // The owner's chips may still be waiting for deletion under a hidden holder. They are not
        // hidden themselves, so isVisible, which takes the parents into account, is the check that
        // leaves them out.
        for (const QLabel* chip : rolePage.findChildren<QLabel*>(QStringLiteral("permission_allowed")))
            if (chip->isVisible()) allowed << chip->text();
        EXPECT_EQ(allowed, (QStringList{"✓ Billing", "✓ Customers", "✓ Settings", "✓ Printers", "✓ Kitchen display"}));
        for (const auto& [size, label] :
             {std::pair{QSize(1440, 900), "1440x900_staff_role"}, {QSize(1280, 800), "1280x800_staff_role"}})
            test::saveScreenPng(rolePage, QStringLiteral("settings_screens"), QString::fromLatin1(label), size);
    }
    test::TempShopDatabase::signIn(test::TempShopDatabase::staff(QStringLiteral("waiter")));
    StaffRolePage rolePage({});
    rolePage.show();
    EXPECT_EQ(rolePage.shownRole(), StaffRole::waiter);
    // The row can be clicked although the role is locked: the refusal comes from the service as a
    // toast, and the stored role must stay waiter.
    QTest::mouseClick(rolePage.findChild<QWidget*>(QStringLiteral("staff_role_owner")), Qt::LeftButton);
    EXPECT_EQ(toast(), "This login’s role is assigned by admin.");
    EXPECT_EQ(PermissionService::instance().role(), StaffRole::waiter);
}

}  // namespace
}  // namespace morvane
