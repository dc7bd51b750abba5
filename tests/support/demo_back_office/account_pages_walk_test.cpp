// A new owner's walk through the account pages of the settings, in the whole program on an empty
// folder against the demo back office's own parts, wired as the demo server wires them: the
// owner signs in with the demo's password and sets the shop up, keeps a staff login, logs another
// device (signed in to the shop it synced) out and deletes the shop. What the demo then holds is
// checked at every step.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <chrono>

#include "core/auth/auth_session.h"
#include "core/data/stowbox_database.h"
#include "core/network/http_client.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/primary_button.h"
#include "features/shop/data/shop_model.h"
#include "tests/support/demo_back_office/demo_back_office.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/program_window.h"
#include "tests/support/screen_png.h"
#include "tests/support/started_task.h"

namespace morvane {
namespace {

using test::shownChild;
using Json = nlohmann::ordered_json;

// The demo server's state and what it printed, and the time the program's services run on: they
// outlive the program, which the fixture's later base takes down first.
struct DemoGround {
    QTemporaryDir folder;
    QStringList said;  // the demo's console
    demo::DemoBackOffice demo{folder.filePath(QStringLiteral("demo/state.json")),
                              [this](const QString& line) { said.append(line); }};
    test::FakeTimerSource timers;
};

class AccountPagesWalk : public ::testing::Test, protected DemoGround, protected test::ProgramWindow {
protected:
    AccountPagesWalk() { demo.serveOn(server); }
    ~AccountPagesWalk() override { AppToast::dismiss(); }

    void shot(const char* name) {
        test::saveShownScreenPng(window, QStringLiteral("account_pages_walk"), QString::fromLatin1(name));
    }
    // Moves the program's time on until `done`, as the seconds pass for a person waiting.
    bool waitWhileTimePasses(const std::function<bool()>& done, int stepMs = 500) {
        return QTest::qWaitFor([&] {
            if (done()) return true;
            timers.advance(stepMs);
            return done();
        });
    }
    void click(const QString& name) {
        QAbstractButton* button = shownChild<QAbstractButton>(window, name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
    }
    void clickPrimary(const QString& name) {
        PrimaryButton* button = shownChild<PrimaryButton>(window, name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([button] { return button->button()->isEnabled(); })) << name.toStdString();
        button->button()->click();
    }
    void type(const QString& field, const QString& text) {
        QLineEdit* edit = shownChild<QLineEdit>(window, field);
        ASSERT_NE(edit, nullptr) << field.toStdString();
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // A row of the hub, reached from the side navigation's Settings; the hub drawn as `shotName`
    // when given.
    void openFromHub(const char* row, const char* shotName = nullptr) {
        QWidget* nav = shownChild<QWidget>(window, QStringLiteral("webPosNav"));
        ASSERT_NE(nav, nullptr);
        QAbstractButton* settings = shownChild<QAbstractButton>(*nav, QStringLiteral("more_settings"));
        ASSERT_NE(settings, nullptr);
        settings->click();
        ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("settingsPage")), nullptr) << "no settings hub";
        if (shotName) shot(shotName);
        QWidget* found = shownChild<QWidget>(window, QString::fromLatin1(row));
        ASSERT_NE(found, nullptr) << row;
        QTest::mouseClick(found, Qt::LeftButton, {}, QPoint(20, found->height() / 2));
    }
    // The red answer ("Revoke", "Log out", "Delete forever") to the question `title` over the
    // window.
    void confirm(const QString& title) {
        QWidget* question = shownChild<QWidget>(window, QStringLiteral("confirmActionPage"));
        ASSERT_NE(question, nullptr) << "no question " << title.toStdString();
        EXPECT_TRUE(texts(question).contains(title)) << texts(question).join(" | ").toStdString();
        QAbstractButton* yes = question->findChild<QAbstractButton*>(QStringLiteral("confirmDestructiveButton"));
        ASSERT_NE(yes, nullptr);
        yes->click();
    }
    static QString toast() {
        const auto& shown = AppToast::data().value();
        return shown ? shown->message : QString();
    }
    bool toastSays(const QString& text) {
        return QTest::qWaitFor([&] { return toast() == text; });
    }
    // The card of the staff login `id` on screen, not one a reload replaced.
    QWidget* staffCard(std::int64_t id) {
        return shownChild<QWidget>(window, QStringLiteral("staff_card_%1").arg(id));
    }
    static QStringList texts(QWidget* widget) {
        QStringList all;
        for (const QLabel* label : widget->findChildren<QLabel*>())
            if (label->isVisibleTo(widget)) all << label->text();
        for (const QPushButton* button : widget->findChildren<QPushButton*>())
            if (button->isVisibleTo(widget)) all << button->text();
        return all;
    }
    Json staffHeld() const { return demo.staff.loginsOf(account()); }
    int account() const { return static_cast<int>(m_account); }

    std::int64_t m_account = 0;
};

TEST_F(AccountPagesWalk, ANewOwnerKeepsAStaffLoginLogsAnotherDeviceOutAndDeletesTheShop) {
    // An empty folder: the welcome, "Existing shop?", the demo's username and password.
    start({.timers = &timers});
    const demo::DemoShop::Credentials owner = demo.shop.credentials();
    signInWithPassword(owner.username, owner.password);

    // The demo's account has no shop yet, so the first-run wizard sets it up.
    clickPrimary(QStringLiteral("getStartedButton"));
    type(QStringLiteral("shopNameField"), QStringLiteral("Sai Kirana"));
    type(QStringLiteral("phoneField"), QStringLiteral("9876543210"));
    clickPrimary(QStringLiteral("continueButton"));
    clickPrimary(QStringLiteral("continueButton"));  // no payments yet
    type(QStringLiteral("productNameField"), QStringLiteral("Tata Salt 1 kg"));
    type(QStringLiteral("priceField"), QStringLiteral("28"));
    clickPrimary(QStringLiteral("continueButton"));
    clickPrimary(QStringLiteral("continueButton"));  // "Start selling"
    ASSERT_NE(shownChild<QPushButton>(window, QStringLiteral("nav_new_bill")), nullptr) << "no home screen";
    ASSERT_TRUE(AuthSession::instance().user());
    m_account = AuthSession::instance().user()->id;
    ASSERT_TRUE(demo.shop.hasAccount(account()));
    // The first product reaches the demo with the next sync.
    ASSERT_TRUE(waitWhileTimePasses([this] { return demo.sync.count(account(), "product") == 1; }))
        << "the first product never reached the demo";

    // Staff users: add a cashier.
    openFromHub("settings_staff_users", "01_hub");
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("staffUsersPage")), nullptr);
    click(QStringLiteral("staff_add"));
    type(QStringLiteral("staff_mobile"), QStringLiteral("91234 56789"));
    type(QStringLiteral("staff_display_name"), QStringLiteral("Asha"));
    QComboBox* role = shownChild<QComboBox>(window, QStringLiteral("staff_role"));
    ASSERT_NE(role, nullptr);
    role->setCurrentIndex(role->findData(QStringLiteral("cashier")));
    clickPrimary(QStringLiteral("staff_editor_save"));
    EXPECT_TRUE(toastSays(QStringLiteral("Staff saved. They sign in with this mobile OTP.")));
    ASSERT_EQ(staffHeld().size(), 1u);
    const std::int64_t asha = staffHeld()[0]["id"].get<std::int64_t>();
    EXPECT_EQ(staffHeld()[0]["display_name"], "Asha");
    EXPECT_EQ(staffHeld()[0]["phone"], "919123456789");
    EXPECT_EQ(staffHeld()[0]["role"], "cashier");
    EXPECT_EQ(staffHeld()[0]["is_active"], true);
    EXPECT_EQ(staffHeld()[0]["has_pin"], false);
    ASSERT_NE(staffCard(asha), nullptr);
    EXPECT_EQ(texts(staffCard(asha)), (QStringList{"Asha", "Active", "+919123456789 · Cashier", "Replace", "Revoke",
                                                   "Sign out", "Set PIN", "Delete"}));

    // Her counter PIN.
    AppToast::dismiss();
    QTest::mouseClick(staffCard(asha)->findChild<QPushButton*>(QStringLiteral("staff_pin")), Qt::LeftButton);
    QLineEdit* pin = shownChild<QLineEdit>(window, QStringLiteral("pin_sheet_field"));
    ASSERT_NE(pin, nullptr) << "no PIN prompt";
    QTest::keyClicks(pin, QStringLiteral("4826"));
    QTest::keyClick(pin, Qt::Key_Return);
    EXPECT_TRUE(toastSays(QStringLiteral("Counter PIN saved")));
    EXPECT_EQ(staffHeld()[0]["has_pin"], true);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QWidget* card = staffCard(asha);
        return card && texts(card).contains(QStringLiteral("Change PIN"));
    }));
    shot("02_staff_users");
    // "Add user" ends where the list does, not at the window's edge.
    const auto rightEdge = [this](QWidget* widget) { return widget->mapTo(&window, QPoint(widget->width(), 0)).x(); };
    EXPECT_EQ(rightEdge(shownChild<QWidget>(window, QStringLiteral("staff_add"))), rightEdge(staffCard(asha)));

    // Revoked, after the question.
    AppToast::dismiss();
    QTest::mouseClick(staffCard(asha)->findChild<QPushButton*>(QStringLiteral("staff_revoke")), Qt::LeftButton);
    confirm(QStringLiteral("Revoke access?"));
    EXPECT_TRUE(toastSays(QStringLiteral("Access revoked. Their phone is signed out.")));
    EXPECT_EQ(staffHeld()[0]["is_active"], false);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QWidget* card = staffCard(asha);
        return card && texts(card).contains(QStringLiteral("Off")) && texts(card).contains(QStringLiteral("Restore"));
    }));

    // The owner signs in on a phone as well: a second session, of another device.
    const HttpResponse phone = test::finish(HttpClient().send(HttpRequest::postJson(
        "/api/login",
        {{"username", owner.username.toStdString()},
         {"password", owner.password.toStdString()},
         {"device_id", "phone-of-the-owner"},
         {"device_name", "Redmi Note 12"},
         {"platform", "android"},
         {"app_version", "1.0.0+1"}},
        std::chrono::seconds(10))));
    ASSERT_EQ(phone.status, 200);
    ASSERT_EQ(demo.shop.sessionsOf(account()).size(), 2);
    // The shop this counter set up and synced: the phone goes straight to it, with no wizard.
    EXPECT_EQ(phone.jsonObject().value_or(Json())["shop"]["name"], "Sai Kirana");

    // Active devices: the phone logged out from its card.
    click(QStringLiteral("backButton"));
    AppToast::dismiss();
    openFromHub("settings_active_devices");
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("activeDevicesPage")), nullptr);
    QWidget* phoneCard = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        phoneCard = nullptr;
        int cards = 0;
        for (QWidget* card : window.findChildren<QWidget*>(QStringLiteral("device_card")))
            if (card->isVisible()) {
                ++cards;
                if (texts(card).contains(QStringLiteral("Redmi Note 12 (Android)"))) phoneCard = card;
            }
        return cards == 2 && phoneCard;
    })) << "the phone is not listed beside this counter";
    shot("03_devices");
    QTest::mouseClick(phoneCard->findChild<QPushButton*>(QStringLiteral("device_log_out")), Qt::LeftButton);
    confirm(QStringLiteral("Log out device?"));
    EXPECT_TRUE(toastSays(QStringLiteral("Device logged out")));
    ASSERT_EQ(demo.shop.sessionsOf(account()).size(), 1);
    EXPECT_NE(demo.shop.sessionsOf(account())[0].deviceId, "phone-of-the-owner");
    EXPECT_TRUE(AuthSession::instance().isLoggedIn());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        int cards = 0;
        for (QWidget* card : window.findChildren<QWidget*>(QStringLiteral("device_card"))) cards += card->isVisible();
        return cards == 1;
    }));

    // Delete My Data: the counts the demo holds, DELETE, the tick and the password (the demo's
    // password account has no mobile for an OTP).
    click(QStringLiteral("backButton"));
    AppToast::dismiss();
    openFromHub("settings_delete_account");
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("deleteAccountPage")), nullptr);
    ASSERT_NE(shownChild<QLabel>(window, QStringLiteral("delete_account_count_0")), nullptr) << "no counts";
    QStringList counts;  // products, bills, customers, staff logins, devices
    for (int i = 0; i < 5; ++i)
        counts << shownChild<QLabel>(window, QStringLiteral("delete_account_count_%1").arg(i))->text();
    EXPECT_EQ(counts, (QStringList{"1", "0", "0", "1", "1"}));
    EXPECT_EQ(shownChild<QLabel>(window, QStringLiteral("delete_account_warning_text"))->text(),
              "Deleting “Sai Kirana” permanently removes the shop from Morvane and every signed-in device.");
    shot("04_delete_account");
    EXPECT_EQ(shownChild<QWidget>(window, QStringLiteral("delete_account_otp"), 0), nullptr);
    type(QStringLiteral("delete_account_confirm"), QStringLiteral("delete"));
    QCheckBox* tick = shownChild<QCheckBox>(window, QStringLiteral("delete_account_acknowledge"));
    ASSERT_NE(tick, nullptr);
    tick->click();
    type(QStringLiteral("delete_account_password"), owner.password);
    QPushButton* submit = shownChild<QPushButton>(window, QStringLiteral("delete_account_submit"));
    ASSERT_NE(submit, nullptr);
    ASSERT_TRUE(submit->isEnabled());
    submit->click();
    confirm(QStringLiteral("Delete shop permanently?"));
    EXPECT_TRUE(toastSays(QStringLiteral("Deletion requested. This shop will be removed in the background.")));
    QLabel* heading = shownChild<QLabel>(window, QStringLiteral("delete_account_status_heading"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), "Deletion requested");
    shot("05_deletion_requested");

    // The page asks every 3 seconds until the demo has erased the shop; then this device is
    // cleared and the sign-up shows.
    ASSERT_TRUE(waitWhileTimePasses(
        [this] { return shownChild<QWidget>(window, QStringLiteral("trialOnboardingPage"), 0) != nullptr; }, 3'000))
        << "never left for the sign-up";
    AppToast::dismiss();
    shot("06_after_deletion");
    EXPECT_FALSE(demo.shop.hasAccount(account()));
    EXPECT_EQ(demo.staff.loginCount(account()), 0);
    EXPECT_EQ(demo.sync.count(account(), "product"), 0);
    EXPECT_TRUE(said.contains(QStringLiteral("The shop Sai Kirana (account %1) is deleted.").arg(account())))
        << said.join("\n").toStdString();
    EXPECT_FALSE(AuthSession::instance().isLoggedIn());
    EXPECT_FALSE(AuthSession::instance().token().has_value());
    EXPECT_EQ(StowboxDatabase::productBox().length(), 0);
    EXPECT_EQ(StowboxDatabase::shopBox().length(), 0);
    EXPECT_FALSE(StowboxDatabase::settingsBox().get("stowbox_owner_user_id").has_value());
}

}  // namespace
}  // namespace morvane
