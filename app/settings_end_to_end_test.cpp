// An owner whose shop bills without GST and counts no stock finds the settings in the More menu,
// turns GST on bills and stock tracking on, and sells: the bill carries CGST and SGST on its
// receipt and the stock goes down by a movement. Every page the settings and the More menu offer
// opens; the admin portal unlocked by seven taps on About stays so until signing out, which tells
// the back office and ends the session. Driven through the whole program as a person drives it,
// against the stand-in server.
#include "main.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include "core/auth/auth_session.h"
#include "core/data/stowbox_database.h"
#include "core/printer/receipt/receipt_composer.h"
#include "core/sync/sync_service.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/system_status_badge.h"
#include "features/inventory/data/stock_movement_model.h"
#include "features/order/data/bill_model.h"
#include "features/settings/data/admin_portal_gate.h"
#include "features/settings/domain/settings_entries.h"
#include "features/settings/presentation/widgets/settings_row.h"
#include "features/shop/domain/shop.h"
#include "tests/support/event_loop_click.h"
#include "tests/support/program_rig.h"
#include "tests/support/screen_png.h"
#include "tools/escpos_viewer/esc_pos_stream.h"

namespace morvane {
namespace {

using test::shownChild;
using test::waitInEventLoop;

class SettingsEndToEnd : public ::testing::Test, public test::ProgramRig {
protected:
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor([] { return !SyncService::instance().running(); }, 20'000))
            << "a sync still runs";
    }

    // The hub from the More menu, which on a desktop window is the side navigation's list of
    // modules, with Settings at its foot.
    QWidget* openSettingsFromMore() {
        QWidget* nav = shownChild<QWidget>(window, QStringLiteral("webPosNav"));
        QAbstractButton* settings = nav ? shownChild<QAbstractButton>(*nav, QStringLiteral("more_settings")) : nullptr;
        if (!settings) {
            ADD_FAILURE() << "no Settings in the side navigation";
            return nullptr;
        }
        settings->click();
        return shownChild<QWidget>(window, QStringLiteral("settingsPage"));
    }

    // A click on the row of the hub, or of the page over it.
    void tap(const char* row) {
        QWidget* found = shownChild<QWidget>(window, QString::fromLatin1(row));
        ASSERT_NE(found, nullptr) << row;
        QTest::mouseClick(found, Qt::LeftButton, {}, QPoint(20, found->height() / 2));
    }

    // The hub on top, found afresh: the router may have built it again meanwhile.
    bool hubShown() { return shownChild<QWidget>(window, QStringLiteral("settingsPage"), 0) != nullptr; }

    // The back arrow of `page`, the window's top page when none: a page that lies over another in
    // it leaves that one's arrow shown below.
    void back(QWidget* page = nullptr) {
        QAbstractButton* button = shownChild<QAbstractButton>(page ? *page : window, QStringLiteral("backButton"));
        ASSERT_NE(button, nullptr);
        button->click();
    }

    const Product salt{.id = "p-salt", .name = "Tata Salt 1 kg", .price = 28, .stock = 10, .gstRate = 5};
};

TEST_F(SettingsEndToEnd, AnOwnerTurnsGstAndStockTrackingOnAndTheNextSaleCarriesBoth) {
    startOnShop({salt});
    signIn();
    ASSERT_NE(shownChild<QPushButton>(window, QStringLiteral("nav_new_bill")), nullptr) << "no home screen after sign-in";
    ASSERT_NE(openSettingsFromMore(), nullptr) << "no settings from the More menu";
    test::saveShownScreenPng(window, QStringLiteral("settings_screens"), QStringLiteral("1440x900_hub_in_the_window"));

    // Every page the hub offers opens as itself, never as "Page not found". The shop sells
    // groceries, which take no item modifiers, no tables and no tokens and have no public menu, so
    // it is offered no variant or add-on groups, no token numbers and no QR orders; nobody unlocked
    // the admin portal.
    for (const SettingsEntryRow& row : settingsEntryTable()) {
        if (row.entry.kind != SettingsEntryKind::page || row.shopUses || row.needsPublicMenu || row.needsAdminPortal)
            continue;
        SCOPED_TRACE(row.entry.key.toStdString());
        tap(row.entry.key.toLatin1().constData());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !hubShown(); })) << "nothing opened";
        EXPECT_EQ(shownChild<QWidget>(window, QStringLiteral("notFoundPage"), 0), nullptr);
        back();
        ASSERT_TRUE(QTest::qWaitFor([this] { return hubShown(); }));
    }

    // GST on bills, from the GST page; the shop's details then ask for the GSTIN.
    tap("settings_gst");
    QAbstractButton* gstOn = shownChild<QAbstractButton>(window, QStringLiteral("gst_on_bills_toggle"));
    ASSERT_NE(gstOn, nullptr) << "no GST page";
    gstOn->click();
    tap("settings_shop_gstin");
    EXPECT_NE(shownChild<QWidget>(window, QStringLiteral("gstNumberField")), nullptr) << "no GSTIN on the shop's details";
    back();
    QWidget* gstPage = shownChild<QWidget>(window, QStringLiteral("gstSettingsPage"));
    ASSERT_NE(gstPage, nullptr);
    back(gstPage);
    SettingsRow* gstEntry = shownChild<SettingsRow>(window, QStringLiteral("settings_gst"));
    ASSERT_NE(gstEntry, nullptr);
    EXPECT_EQ(gstEntry->subtitleText(), "On · added on the bill");

    // Stock tracking on.
    QAbstractButton* tracking = shownChild<QAbstractButton>(window, QStringLiteral("settings_stock_tracking_toggle"));
    ASSERT_NE(tracking, nullptr);
    ASSERT_FALSE(tracking->isChecked());
    tracking->click();
    EXPECT_TRUE(tracking->isChecked());
    test::saveShownScreenPng(window, QStringLiteral("settings_screens"), QStringLiteral("1440x900_hub_switched_on"));
    window.resize(1280, 800);
    test::saveShownScreenPng(window, QStringLiteral("settings_screens"), QStringLiteral("1280x800_hub_in_the_window"));

    // A sale of one salt, paid in cash.
    shownChild<QPushButton>(window, QStringLiteral("nav_new_bill"))->click();
    QWidget* tile = shownChild<QWidget>(window, QStringLiteral("terminal_product_p-salt"));
    ASSERT_NE(tile, nullptr) << "no counter";
    QTest::mouseClick(tile, Qt::LeftButton);
    QPushButton* charge = shownChild<QPushButton>(window, QStringLiteral("terminalCharge"));
    ASSERT_NE(charge, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([charge] { return charge->isEnabled(); }));
    charge->click();
    PrimaryButton* save = shownChild<PrimaryButton>(window, QStringLiteral("checkoutSave"));
    ASSERT_NE(save, nullptr) << "no checkout";
    // The cash received shows the whole amount, GST added, before the cashier saves.
    QLineEdit* received = shownChild<QLineEdit>(window, QStringLiteral("checkoutReceived"));
    ASSERT_NE(received, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([received] { return received->text() == QStringLiteral("29.40"); }));
    save->button()->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return StowboxDatabase::billBox().length() == 1; }, 20'000)) << "no bill saved";

    // 5% GST added on the bill, half central and half state; the receipt says both.
    const Bill bill = StowboxDatabase::billBox().values().front()->toEntity();
    EXPECT_DOUBLE_EQ(bill.gstAmount, 1.4);
    EXPECT_DOUBLE_EQ(bill.cgstAmount, 0.7);
    EXPECT_DOUBLE_EQ(bill.sgstAmount, 0.7);
    EXPECT_DOUBLE_EQ(bill.total, 29.4);
    const QStringList receipt =
        tools::EscPosStream::decode(ReceiptComposer(PrinterPaperSize::mm80).compose(bill, Shop{.name = "Ganesh Stores"}, {}))
            .textLines();
    for (const char* tax : {"CGST", "SGST"})
        EXPECT_TRUE(std::any_of(receipt.begin(), receipt.end(), [tax](const QString& line) { return line.contains(tax); }))
            << tax;

    // The stock went down by the sale's movement.
    EXPECT_DOUBLE_EQ(storedStock(QStringLiteral("p-salt")), 9);
    const auto movements = StowboxDatabase::stockMovementBox().values();
    ASSERT_EQ(movements.size(), 1u);
    EXPECT_EQ(movements.front()->productId, "p-salt");
    EXPECT_EQ(movements.front()->billId, bill.id);
    EXPECT_DOUBLE_EQ(movements.front()->newStock, 9);
}

TEST_F(SettingsEndToEnd, EveryModuleOfTheMoreMenuOpensItsPageTheActivityLogAndTheDigitalMenuAmongThem) {
    // A grocery is offered the digital menu once the server has sent it a link.
    const QString menu = QStringLiteral("https://menu.morvane.in/menu/ganesh-stores");
    startOnShop({salt}, {{"public_menu_url_v1", stowbox::Value(menu.toStdString())},
                         {"public_menu_slug_v1", stowbox::Value(std::string("ganesh-stores"))}});
    signIn();
    ASSERT_NE(shownChild<QPushButton>(window, QStringLiteral("nav_new_bill")), nullptr) << "no home screen after sign-in";
    const auto moduleButton = [this](const QString& key) -> QAbstractButton* {
        QWidget* modules = shownChild<QWidget>(window, QStringLiteral("navModuleList"));
        return modules ? shownChild<QAbstractButton>(*modules, key) : nullptr;
    };
    QWidget* modules = shownChild<QWidget>(window, QStringLiteral("navModuleList"));
    ASSERT_NE(modules, nullptr);
    QStringList keys;
    for (const QAbstractButton* button : modules->findChildren<QAbstractButton*>()) keys << button->objectName();
    for (const char* key : {"more_activity_log", "home_digital_menu"}) EXPECT_TRUE(keys.contains(key)) << key;
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        QAbstractButton* button = moduleButton(key);
        ASSERT_NE(button, nullptr);
        button->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(shownChild<QWidget>(window, QStringLiteral("notFoundPage"), 0), nullptr);
    }

    moduleButton(QStringLiteral("more_activity_log"))->click();
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("activityLogPage")), nullptr) << "no activity log";
    moduleButton(QStringLiteral("home_digital_menu"))->click();
    QWidget* digitalMenu = shownChild<QWidget>(window, QStringLiteral("digitalMenuPage"));
    ASSERT_NE(digitalMenu, nullptr) << "no digital menu";
    QLabel* link = shownChild<QLabel>(*digitalMenu, QStringLiteral("digital_menu_url"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), menu);
    test::saveShownScreenPng(window, QStringLiteral("settings_screens"), QStringLiteral("1440x900_digital_menu_in_the_window"));
}

// A staff login of `role` (id 12, as the owner's) from the sign-in and the start-up check on.
void signInAsStaff(test::ProgramRig& rig, const char* role) {
    const nlohmann::ordered_json staff = {{"id", 12},           {"username", "owner"}, {"shop_name", "Ganesh Stores"},
                                          {"is_active", true},  {"is_staff", true},    {"staff_id", 40},
                                          {"staff_role", role}, {"display_name", "Asha"}};
    rig.server.on("POST", "/api/login",
                  test::ScriptedReply::json(200, {{"ok", true},
                                                  {"token", "tok-e2e"},
                                                  {"user", staff},
                                                  {"shop", {{"name", "Ganesh Stores"}}},
                                                  {"business_profile", {{"type", "grocery"}}}}));
    rig.server.on("GET", "/api/status", test::ScriptedReply::json(200, {{"ok", true}, {"user", staff}}));
    rig.server.on("GET", "/api/devices", test::ScriptedReply::json(200, {{"ok", true}, {"devices", nlohmann::json::array()}}));
    rig.server.on("GET", "/api/staff", test::ScriptedReply::json(200, {{"ok", true}, {"staff", nlohmann::json::array()}}));
    rig.signIn();
}

TEST_F(SettingsEndToEnd, AManagersStaffLoginOpensTheQrOrdersTheDigitalMenuItsDevicesAndItsStaff) {
    startOnShop({salt}, {{"public_menu_url_v1", stowbox::Value(std::string("https://menu.morvane.in/menu/ganesh-stores"))},
                         {"public_menu_slug_v1", stowbox::Value(std::string("ganesh-stores"))}});
    signInAsStaff(*this, "manager");
    ASSERT_NE(shownChild<QPushButton>(window, QStringLiteral("nav_new_bill")), nullptr) << "no home screen after sign-in";
    // The public menu and its orders, from the side navigation's modules, open for every role.
    for (const auto& [key, page] : {std::pair{"home_qr_orders", "qrOrdersPage"}, {"home_digital_menu", "digitalMenuPage"}}) {
        SCOPED_TRACE(key);
        QWidget* modules = shownChild<QWidget>(window, QStringLiteral("navModuleList"));
        ASSERT_NE(modules, nullptr);
        QAbstractButton* module = shownChild<QAbstractButton>(*modules, QString::fromLatin1(key));
        ASSERT_NE(module, nullptr);
        test::clickInEventLoop(module);
        QWidget* opened = shownChild<QWidget>(window, QString::fromLatin1(page));
        ASSERT_NE(opened, nullptr) << "refused";
        back(opened);
        ASSERT_TRUE(waitInEventLoop([this, page] { return !shownChild<QWidget>(window, QString::fromLatin1(page), 0); }));
    }
    // The manager has no settings right, so the More menu's Settings refuses it; the sync status
    // on the home screen opens the hub for every role, and there its team's pages are.
    QWidget* chip = shownChild<QWidget>(window, QStringLiteral("syncStatusChip"));
    ASSERT_NE(chip, nullptr);
    ASSERT_NE(chip->findChild<SystemStatusBadge*>(), nullptr);
    test::clickInEventLoop(chip->findChild<SystemStatusBadge*>());
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("settingsPage")), nullptr) << "the hub refused a manager";
    EXPECT_EQ(shownChild<QWidget>(window, QStringLiteral("settings_activity_log"), 0), nullptr);
    for (const auto& [row, page] :
         {std::pair{"settings_active_devices", "activeDevicesPage"}, {"settings_staff_users", "staffUsersPage"}}) {
        SCOPED_TRACE(row);
        tap(row);
        ASSERT_NE(shownChild<QWidget>(window, QString::fromLatin1(page)), nullptr) << "refused";
        back();
        ASSERT_TRUE(QTest::qWaitFor([this] { return hubShown(); }));
    }
}

TEST_F(SettingsEndToEnd, ACashiersStaffLoginSeesTheBusinessSetupButNotTheShopsDevices) {
    startOnShop({salt});
    signInAsStaff(*this, "cashier");
    ASSERT_NE(shownChild<QPushButton>(window, QStringLiteral("nav_new_bill")), nullptr) << "no home screen after sign-in";
    ASSERT_NE(openSettingsFromMore(), nullptr);
    EXPECT_EQ(shownChild<QWidget>(window, QStringLiteral("settings_active_devices"), 0), nullptr);
    tap("settings_business_setup");
    EXPECT_NE(shownChild<QWidget>(window, QStringLiteral("businessSetupPage")), nullptr);
}

TEST_F(SettingsEndToEnd, SigningOutTellsTheBackOfficeAndEndsTheSession) {
    startOnShop({salt});
    signIn();
    ASSERT_NE(shownChild<QPushButton>(window, QStringLiteral("nav_new_bill")), nullptr) << "no home screen after sign-in";
    server.on("POST", "/api/logout", test::ScriptedReply::json(200, {{"ok", true}}));
    ASSERT_NE(openSettingsFromMore(), nullptr);
    // Seven quick taps on About unlock the admin portal and open its page, until the sign-out.
    for (int taps = 0; taps < 7; ++taps) tap("settings_about");
    QWidget* portal = shownChild<QWidget>(window, QStringLiteral("adminPortalPage"));
    ASSERT_NE(portal, nullptr) << "no admin portal after seven taps";
    EXPECT_NE(shownChild<QWidget>(*portal, QStringLiteral("admin_portal_open")), nullptr);
    back(portal);
    ASSERT_TRUE(QTest::qWaitFor([this] { return hubShown(); }));
    EXPECT_NE(shownChild<QWidget>(window, QStringLiteral("settings_admin_portal")), nullptr);
    tap("settings_log_out");
    QWidget* question = shownChild<QWidget>(window, QStringLiteral("confirmActionPage"));
    ASSERT_NE(question, nullptr) << "no question before signing out";
    EXPECT_EQ(question->findChild<QLabel*>(QStringLiteral("confirmMessage"))->text(),
              "Local data stays on this device. You need the network to sign in again.");
    question->findChild<PrimaryButton*>()->button()->click();
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("loginPage")), nullptr) << "not back at the sign-in";
    QList<QByteArray> logouts;  // the session each sign-out named
    for (const test::RecordedRequest& request : server.requests())
        if (request.method == "POST" && request.path == QLatin1String("/api/logout"))
            logouts << request.header("Authorization").value_or(QByteArray());
    EXPECT_EQ(logouts, QList<QByteArray>{"Bearer tok-e2e"});
    EXPECT_FALSE(AuthSession::instance().isLoggedIn());
    EXPECT_FALSE(AuthSession::instance().token().has_value());
    EXPECT_FALSE(AdminPortalGate::isUnlocked());
}

}  // namespace
}  // namespace morvane
