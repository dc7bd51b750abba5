// The settings hub, its switch tiles, the manager PIN, the About taps that unlock the admin portal,
// the GST page, the business setup and the backup page, over a shop database in a temporary
// folder: what each shows, what it stores, and where it leads.
#include "features/settings/presentation/pages/settings_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "core/activity/activity_log.h"
#include "core/audio/qr_order_announce.h"
#include "core/backup/local_backup_service.h"
#include "core/billing/gst_pricing_settings.h"
#include "core/billing/round_off_settings.h"
#include "core/business/business_profile_settings.h"
#include "core/catalog/open_food_facts_settings.h"
#include "core/data/stowbox_database.h"
#include "core/printer/storage/print_after_save_settings.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "core/utils/app_version.h"
#include "core/whatsapp/whatsapp_bill_settings.h"
#include "core/widgets/app_refresh.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/primary_button.h"
#include "features/billing/domain/pos_stock_policy.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "features/restaurant/data/restaurant_security.h"
#include "features/settings/data/admin_portal_gate.h"
#include "features/settings/domain/admin_portal_address.h"
#include "features/settings/presentation/pages/backup_restore_page.h"
#include "features/settings/presentation/pages/business_setup_page.h"
#include "features/settings/presentation/pages/gst_settings_page.h"
#include "features/settings/presentation/widgets/settings_row.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_file_export.h"
#include "tests/support/held_sync.h"
#include "tests/support/screen_png.h"
#include "tests/support/window_click.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

// Drives the settings pages with simulated clicks and keys, then checks what the widgets show,
// what the stores hold and which routes were asked for. The fixture owns the database, the clock
// and the stores and hands them to a page through its services struct; the callbacks write into
// the fixture's lists and counters and take their answers from its fields at the moment they are
// asked. A test sets those fields, builds a page, acts on it and reads the results back. Pages
// hold references into the fixture, so they are locals of a test and are gone before its members.
// The portal gate and the toast are static state that outlasts a test, hence SetUp and TearDown.
class SettingsScreensTest : public ::testing::Test {
protected:
    // Wires the switch tiles to the same settings classes the tests read back. A settings object
    // is built afresh inside each call, so a value can reach a later read only through the
    // settings box, or through the profile for stock tracking, not through an object kept in
    // between.
    SwitchTileStores stores() {
        const auto box = [] { return StowboxDatabase::settingsBox(); };
        return {.roundOff = [] { return RoundOffSettings::enabled(); },
                .setRoundOff = [](bool on) { RoundOffSettings::setEnabled(on); },
                .tracksStock = [this, box] { return PosStockPolicy(box(), profile).tracksStock(); },
                .setTracksStock = [this, box](bool on) {
                    PosStockPolicy(box(), profile).setTracksStock(on);
                    // Stands in for the sync that a change of stock tracking asks for; no other
                    // setter here counts one, so a test can tell which tile asked.
                    ++syncs;
                },
                .printAfterSave = [box] { return PrintAfterSaveSettings(box()).enabled(); },
                .setPrintAfterSave = [box](bool on) { PrintAfterSaveSettings(box()).setEnabled(on); },
                .whatsAppBill = [box] { return WhatsAppBillSettings(box()).enabled(); },
                .setWhatsAppBill = [box](bool on) { WhatsAppBillSettings(box()).setEnabled(on); },
                .barcodeLookup = [box] { return OpenFoodFactsSettings(box()).enabled(); },
                .setBarcodeLookup = [box](bool on) { OpenFoodFactsSettings(box()).setEnabled(on); }};
    }
    // Builds the hub at the given size and shows it, then lets the event loop run once, so that a
    // test finds laid out rows it can click. The size is set before show, which makes the first
    // layout the one under test. The caller owns the page and must let it go before the fixture's
    // members, which the services refer to.
    std::unique_ptr<SettingsPage> hub(QSize size = {1440, 900}) {
        auto page = std::make_unique<SettingsPage>(SettingsPageServices{
            .businessProfile = profile,
            .activityLog = activity,
            .switches = stores(),
            .gstInclusive = [] { return GstPricingSettings::inclusive(); },
            .setGstInclusive = [](bool on) { GstPricingSettings::setInclusive(on); },
            .facts = [this] {
                // Works on a copy, so the test's own facts stay as it set them. The unlocked flag
                // comes from the gate at every call, which is how an unlock or a lock during a
                // test reaches the next build of the hub.
                SettingsFacts shown = facts;
                shown.adminPortalUnlocked = AdminPortalGate::listenable().value();
                return shown;
            },
            .syncNow = sync.run(),
            .reloadAppData = {},
            .signOut = [this]() -> QCoro::Task<> {
                signedOut = true;
                co_return;
            },
            .confirm = [this](QWidget*, QString, QString message, QString) -> QCoro::Task<bool> {
                // Keeps the message alone, not the title or the button text, and answers without
                // waiting, so the page's task goes on within the click that started it.
                asked << message;
                co_return answer;
            },
            .openLink = {},
            .refresh = {},
            .navigation = navigation(),
            .clock = clock,
            .managerPin = {.security = &security,
                           .requireManagerPin = [this](QWidget*, QString action) -> QCoro::Task<bool> {
                               // Notes the action before it answers, so a refused approval is on
                               // record as well.
                               approvals << action;
                               co_return approve;
                           }}});
        page->resize(size);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }
    // Writes every move into one list: a push as the bare route, a replacement as "go " and the
    // route, a pop as "pop". One comparison of the list then checks the kind of move, the target
    // and the order together.
    PageNavigation navigation() {
        return {.go = [this](const QString& l) { pushed << "go " + l; },
                .canPop = [] { return true; },
                .pop = [this] { pushed << "pop"; },
                .push = [this](const QString& l, std::any, std::function<void()>) { pushed << l; }};
    }
    // Finds a descendant at any depth by its object name. The result is null both when no such
    // widget exists and when it exists with another type than W, so tests compare it with null
    // where a row may be missing.
    template <class W = QWidget>
    static W* child(QWidget& page, const char* name) {
        return page.findChild<W*>(QString::fromLatin1(name));
    }

    // Runs after the members are built, so the gate loads with this test's database in place and
    // does not carry over an unlock from an earlier test.
    void SetUp() override { AdminPortalGate::load(); }
    // A toast still up would otherwise be the first thing the next test reads from the shared
    // toast data.
    void TearDown() override { AppToast::dismiss(); }

    // Must stay the first member: the initialisers below ask StowboxDatabase for its boxes, and
    // members are built in the order they are declared. For the same reason it is the last one
    // destroyed, after the stores that use those boxes.
    test::TempShopDatabase database;
    test::FakeClock clock;
    RestaurantModeSettings restaurantMode{StowboxDatabase::settingsBox()};
    // Takes restaurantMode and clock by name, so both have to be declared above it.
    BusinessProfileSettings profile{StowboxDatabase::settingsBox(), restaurantMode, clock};
    ActivityLog activity{StowboxDatabase::activityLogBox(), clock};
    RestaurantSecurity security{StowboxDatabase::settingsBox(), clock, 1};
    test::AppThemeScope theme;
    // What the next build of the hub is told about the role and the business. A test that needs
    // tables or tokens sets this before it calls hub().
    SettingsFacts facts{};
    test::HeldSync sync;
    int syncs = 0;
    bool signedOut = false;
    // What the confirm question answers. It is read when the question is asked, so a test can
    // change it between two clicks on the same page.
    bool answer = true;
    bool approve = true;  // what the manager's approval answers
    QStringList approvals;
    QStringList asked;
    QStringList pushed;
};

// Turns five switches over once and compares the switch, the stored value and the activity log
// after every click, then checks the subtitles and a click on a row itself.
TEST_F(SettingsScreensTest, TheSwitchTilesStoreTheirSettingAndLeaveTheirActivityLine) {
    auto page = hub();
    const struct {
        const char* toggle;
        bool startsOn;
        std::function<bool()> stored;
        // Null for the tiles that start on: their click turns them off, and the test expects the
        // log to stay as long as it was.
        const char* summary;  // of the activity line after turning it over; none: no line
        const char* before;
    } tiles[] = {
        {"settings_round_off_toggle", false, [] { return RoundOffSettings::enabled(); }, "Round off on", ""},
        {"settings_stock_tracking_toggle", false,
         [this] { return PosStockPolicy(StowboxDatabase::settingsBox(), profile).tracksStock(); }, "Stock tracking on", ""},
        {"settings_print_after_save_toggle", true,
         [] { return PrintAfterSaveSettings(StowboxDatabase::settingsBox()).enabled(); }, nullptr, nullptr},
        {"settings_whatsapp_bill_toggle", false,
         [] { return WhatsAppBillSettings(StowboxDatabase::settingsBox()).enabled(); }, "WhatsApp bill on", "off"},
        {"settings_open_food_facts_toggle", true,
         [] { return OpenFoodFactsSettings(StowboxDatabase::settingsBox()).enabled(); }, nullptr, nullptr},
    };
    for (const auto& tile : tiles) {
        SCOPED_TRACE(tile.toggle);
        auto* toggle = child<QAbstractButton>(*page, tile.toggle);
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->isChecked(), tile.startsOn);
        // Counted before the click, because the tiles earlier in the table have already left their
        // own lines in the same log.
        const qsizetype lines = activity.load().size();
        toggle->click();
        EXPECT_EQ(tile.stored(), !tile.startsOn);
        EXPECT_EQ(toggle->isChecked(), !tile.startsOn);
        const QList<ActivityEntry> entries = activity.load();
        if (tile.summary) {
            // An assertion that stops the test, since the checks below read the front entry, which
            // an empty list does not have.
            ASSERT_EQ(entries.size(), lines + 1);
            EXPECT_EQ(entries.front().summary, tile.summary);
            EXPECT_EQ(entries.front().before, tile.before);
            // Holds for the whole table because the tiles that leave a line all start off, so
            // their one click turns them on.
            EXPECT_EQ(entries.front().after, "on");
        } else {
            EXPECT_EQ(entries.size(), lines);
        }
    }
    EXPECT_EQ(syncs, 1);  // turning stock tracking on asks for a sync
    // Stock tracking is also a module of the business, so the switch has to show up in the
    // profile's flags and not only in what the tile reads back.
    EXPECT_TRUE(profile.flags().inventory);
    // Round off and WhatsApp said "Off until you turn this on" while on.
    const auto subtitle = [&page](const char* row) { return child<SettingsRow>(*page, row)->subtitleText(); };
    EXPECT_EQ(subtitle("settings_stock_tracking"), "On. Bills reduce stock");
    EXPECT_EQ(subtitle("settings_round_off"), "On. Bill totals round to the rupee");
    EXPECT_EQ(subtitle("settings_whatsapp_bill"), "On. Bills go to the customer on WhatsApp");
    // A tap anywhere on the row turns the switch over too.
    QTest::mouseClick(child(*page, "settings_round_off"), Qt::LeftButton, {}, QPoint(20, 20));
    // The loop left round off on, so this second turn, made on the row at (20, 20) and not on the
    // switch, brings it back to off.
    EXPECT_FALSE(RoundOffSettings::enabled());
    EXPECT_FALSE(child<QAbstractButton>(*page, "settings_round_off_toggle")->isChecked());
    EXPECT_EQ(subtitle("settings_round_off"), "Off until you turn this on");
}

// Holds the sync open between two clicks to show that the second starts nothing, then lets it fail
// and checks that the reason given reaches the toast.
TEST_F(SettingsScreensTest, SyncNowRunsOnceAtATimeAndPushNotificationsStayOff) {
    auto page = hub();
    QTest::mouseClick(child(*page, "settings_sync_now"), Qt::LeftButton);
    // The held sync has been asked and has not answered yet. Without this state the second click
    // would test nothing, as the first run could already be over.
    ASSERT_TRUE(sync.waiting());
    EXPECT_EQ(AppToast::data().value()->title, "Sync started");
    QTest::mouseClick(child(*page, "settings_sync_now"), Qt::LeftButton);  // the spinner's row: no second run
    EXPECT_EQ(sync.runs, 1);
    sync.answer({.ok = false, .message = QStringLiteral("Not logged in")});
    // The answer resumes the page's task, and its toast may come through the event loop, so the
    // test waits for the title instead of reading it at once.
    ASSERT_TRUE(QTest::qWaitFor([] { return AppToast::data().value()->title == "Sync failed"; }));
    EXPECT_EQ(AppToast::data().value()->message, "Not logged in");

    child<QAbstractButton>(*page, "settings_push_toggle")->click();
    // The switch is looked up again after the click and must be off, as if it had not been
    // touched; the toast is the click's one result.
    EXPECT_FALSE(child<QAbstractButton>(*page, "settings_push_toggle")->isChecked());
    EXPECT_EQ(AppToast::data().value()->message, "Push notifications work on the Android app.");
    AppToast::dismiss();
}

// Plays twelve taps with set pauses on the fake clock. Taps one to five count 1 to 5, the pause of
// 2001 ms makes the sixth count as 1 again, and the twelfth is then the seventh in a row and
// unlocks. The first three of a run show nothing; from the fourth the toast gives what is left, so
// 7 - 4 reads "3 more".
TEST_F(SettingsScreensTest, SevenQuickTapsOnAboutUnlockThePortalAndALongerPauseStartsAgain) {
    auto page = hub({959, 800});
    const struct {
        std::int64_t afterMs;  // since the tap before
        const char* toast;     // none: nothing shows
    } taps[] = {
        {0, nullptr},     {2000, nullptr},  {2000, nullptr}, {2000, "3 more"},
        {2000, "2 more"},  // a gap of exactly 2 seconds is still quick
        {2001, nullptr},   // a moment longer counts from 1 again
        {300, nullptr},   {300, nullptr},   {300, "3 more"}, {300, "2 more"}, {300, "1 more"},
        {300, "Admin portal unlocked"},
    };
    int number = 0;
    for (const auto& tap : taps) {
        SCOPED_TRACE(++number);
        // Checked ahead of every tap, the twelfth included, so an unlock that came one tap early
        // would fail here under that tap's number.
        EXPECT_FALSE(AdminPortalGate::isUnlocked());
        EXPECT_FALSE(page->shownRows().contains("settings_admin_portal"));
        clock.advance(tap.afterMs);
        // Clears the toast of the tap before, so what is read below can only come from this tap,
        // and a silent tap leaves nothing.
        AppToast::dismiss();
        QTest::mouseClick(child(*page, "settings_about"), Qt::LeftButton);
        EXPECT_EQ(page->findChild<QMessageBox*>(), nullptr);  // no About while locked
        const std::optional<ToastData>& shown = AppToast::data().value();
        ASSERT_EQ(shown.has_value(), tap.toast != nullptr);
        if (tap.toast) {
            EXPECT_EQ(shown->message, tap.toast);
        }
    }
    EXPECT_TRUE(AdminPortalGate::isUnlocked());
    // The whole list is compared: the unlocking tap opens the portal once, and the eleven taps
    // before it opened nothing.
    EXPECT_EQ(pushed, QStringList{"/settings/admin-portal"});
    // The page is the one built while the gate was locked, so the new row shows that it rebuilt
    // itself on the unlock.
    EXPECT_TRUE(page->shownRows().contains("settings_admin_portal"));

    // Unlocked, a tap only says what this is.
    pushed.clear();
    AppToast::dismiss();
    QTest::mouseClick(child(*page, "settings_about"), Qt::LeftButton);
    // Found right after the click returned, so the dialog must be open without blocking its
    // caller; one that ran its own loop would hold the test here.
    auto* about = page->findChild<QMessageBox*>(QStringLiteral("settings_about_dialog"));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), "Morvane");
    EXPECT_EQ(about->informativeText(), AppVersion::fullLabel());
    // The comparison above would also pass if both sides were just the ellipsis, so this asks for
    // a real version label.
    EXPECT_NE(about->informativeText(), "…");
    EXPECT_TRUE(pushed.isEmpty());
    EXPECT_FALSE(AppToast::data().value());
    about->close();
}

// Covers the rows that depend on the facts and the gate. Both are set before the hub is built, and
// the gate is then locked under the open page.
TEST_F(SettingsScreensTest, TheShopsTokenAndPinEntriesAndTheUnlockedPortalUntilSignOut) {
    facts.flags = BusinessFlags{.tables = true, .kot = true, .token = true};
    AdminPortalGate::unlock();
    auto page = hub();
    for (const char* key : {"settings_token_numbers", "settings_manager_pin", "settings_change_manager_pin",
                            "settings_about", "settings_admin_portal"})
        EXPECT_TRUE(page->shownRows().contains(key)) << key;
    EXPECT_EQ(child<SettingsRow>(*page, "settings_admin_portal")->subtitleText(),
              adminPortalHost() + " · until you log out");
    for (const auto& [size, label] : {std::pair{QSize(1440, 900), "1440x900_hub_restaurant"},
                                      {QSize(1280, 800), "1280x800_hub_restaurant"},
                                      {QSize(959, 800), "959x800_hub_restaurant"}})
        test::saveScreenPng(*page, QStringLiteral("settings_screens"), QString::fromLatin1(label), size);
    // The pictures were taken at several sizes, the last of them narrow, so the window goes back
    // to the wide size before the clicks.
    page->resize(1440, 900);
    QTest::mouseClick(child(*page, "settings_token_numbers"), Qt::LeftButton);
    QTest::mouseClick(child(*page, "settings_admin_portal"), Qt::LeftButton);
    EXPECT_EQ(pushed, (QStringList{"/settings/token", "/settings/admin-portal"}));

    // Signing out locks it, and the hub hears of it.
    AdminPortalGate::lockAndClear();
    // Read directly after the lock with no turn of the event loop between, so the hub has to
    // rebuild within the gate's own notification.
    EXPECT_FALSE(page->shownRows().contains("settings_admin_portal"));
    EXPECT_TRUE(page->shownRows().contains("settings_about"));
}

// Takes the switch through refused, approved and unasked turns, then tries six pairs of PINs
// through the sheet, and ends by checking which PIN the store accepts.
TEST_F(SettingsScreensTest, TheManagerPinGoesOffOnlyWithApprovalAndANewOneNeedsFourDigits) {
    facts.flags = BusinessFlags{.tables = true};
    ASSERT_TRUE(security.setPin("2580"));
    auto page = hub({959, 800});
    // Looks the switch up at every use, since a change of the PIN setting adds or removes a row
    // and a pointer kept from before might not outlive that.
    const auto toggle = [&page] { return child<QAbstractButton>(*page, "settings_manager_pin_toggle"); };
    const struct {
        const char* name;
        bool approve;
        // One value serves three checks because the three must agree: after a refused turn off the
        // switch has to stand at on again and the row to change the PIN must still be there.
        bool onAfter;  // the switch, the stored setting and the "Change PIN" row
        QStringList approvals;
    } switches[] = {
        {"turning it off waits on an approval, here refused", false, true, {"disable manager PIN"}},
        {"an approved turn off", true, false, {"disable manager PIN"}},
        {"turning it on asks nobody", false, true, {}},
    };
    // The steps build on each other: the refusal leaves the PIN on, the approved step turns it
    // off, and the last turns it on with approve at false, which proves that no approval is waited
    // for.
    for (const auto& step : switches) {
        SCOPED_TRACE(step.name);
        approvals.clear();
        approve = step.approve;
        toggle()->click();
        EXPECT_EQ(approvals, step.approvals);
        EXPECT_EQ(security.isPinEnabled(), step.onAfter);
        EXPECT_EQ(toggle()->isChecked(), step.onAfter);
        EXPECT_EQ(child(*page, "settings_change_manager_pin") != nullptr, step.onAfter);
    }

    // The new PIN is typed twice: one slip in a PIN shown as dots was stored unseen.
    const struct {
        const char* typed;
        const char* again;
        const char* toast;     // none: the sheet was cancelled and nothing shows
        const char* mismatch;  // the sheet's own error line before the cancel, when the two differ
    } pins[] = {
        {"12", "12", "PIN must be at least 4 digits", nullptr},
        {"", "", "PIN must be at least 4 digits", nullptr},
        {"8163", "8163", "Use at least 4 digits, not 8163", nullptr},  // the PIN the first versions came with
        {"9999", "9999", nullptr, nullptr},
        {"5678", "5687", nullptr, "The two PINs do not match"},
        {"4321", "4321", "Manager PIN updated", nullptr},
    };
    // The last switch step left this at false, and with a refusal the sheet would not open at all.
    approve = true;
    for (const auto& pin : pins) {
        SCOPED_TRACE(pin.typed);
        approvals.clear();
        AppToast::dismiss();
        QTest::mouseClick(child(*page, "settings_change_manager_pin"), Qt::LeftButton);
        EXPECT_EQ(approvals, QStringList{"change manager PIN"});
        auto* field = child<QLineEdit>(*page, "pin_sheet_field");
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, QString::fromLatin1(pin.typed));
        QTest::keyClicks(child<QLineEdit>(*page, "pin_sheet_confirm"), QString::fromLatin1(pin.again));
        if (&pin == &pins[0])
            test::saveScreenPng(*page, QStringLiteral("settings_screens"), QStringLiteral("959x800_new_manager_pin"),
                                {959, 800});
        // Two PINs that differ keep the sheet open with the error on it and no toast. A PIN that
        // is too short is handled differently: its submit closes the sheet and the toast says why.
        if (pin.mismatch) {
            child<PrimaryButton>(*page, "pin_sheet_submit")->button()->click();
            EXPECT_EQ(child<QLabel>(*page, "pin_sheet_error")->text(), pin.mismatch);
            EXPECT_FALSE(AppToast::data().value().has_value());
        }
        // A row without a toast ends by cancel. For 5678 against 5687 that is the second button
        // pressed, as the submit above left the sheet open.
        if (pin.toast) child<PrimaryButton>(*page, "pin_sheet_submit")->button()->click();
        else child<QAbstractButton>(*page, "pin_sheet_cancel")->click();
        // A widget given to deleteLater stays a child of the page until its deferred delete event
        // is delivered. Without this line the sheet could still be found, and the next round might
        // type into the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(child(*page, "pin_sheet_field"), nullptr);
        const std::optional<ToastData>& shown = AppToast::data().value();
        ASSERT_EQ(shown.has_value(), pin.toast != nullptr);
        if (pin.toast) {
            EXPECT_EQ(shown->message, pin.toast);
        }
    }
    EXPECT_EQ(security.verify("4321"), PinCheck::approved);
    // The PIN set at the start must stop working once a new one is stored, not merely be joined by
    // it.
    EXPECT_EQ(security.verify("2580"), PinCheck::wrong);

    // A refused approval opens no sheet.
    approve = false;
    QTest::mouseClick(child(*page, "settings_change_manager_pin"), Qt::LeftButton);
    EXPECT_EQ(child(*page, "pin_sheet_field"), nullptr);
}

// Turns the announcements on by the switch and off by the row, and checks the live state, the
// stored value and the words on the row.
TEST_F(SettingsScreensTest, TheOrderAnnouncementRowAndItsSwitchTurnTheShopsAnnouncements) {
    QrOrderAnnounce& announce = QrOrderAnnounce::instance();
    // The announcer is one instance for the whole process, so the test sets its own starting point
    // instead of relying on what ran before.
    announce.setEnabled(false);
    auto page = hub({900, 1200});
    const auto subtitle = [&page] { return child<SettingsRow>(*page, "settings_order_announce")->subtitleText(); };
    EXPECT_EQ(subtitle(), "Silent. No ring or speech");
    child<QAbstractButton>(*page, "settings_order_announce_toggle")->click();
    EXPECT_TRUE(announce.isOn());
    EXPECT_EQ(announce.stored(), std::optional<bool>(true));
    // The setting changes within the click, but the row's words follow through the event loop, so
    // they are waited for while the state above is read at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return subtitle() == "Ring and speak new orders"; }));
    EXPECT_TRUE(child<QAbstractButton>(*page, "settings_order_announce_toggle")->isChecked());
    QTest::mouseClick(child(*page, "settings_order_announce"), Qt::LeftButton);
    EXPECT_FALSE(announce.isOn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return subtitle() == "Silent. No ring or speech"; }));
    // The language row stays on offer while the announcements are off.
    EXPECT_TRUE(child(*page, "settings_announce_language"));
}

// Opens the GST page over the hub, turns GST on there and goes back, to see that both pages tell
// the new state.
TEST_F(SettingsScreensTest, GstOnOffersItsGstinRowAndTheHubSaysHowItIsCharged) {
    auto page = hub();
    QTest::mouseClick(child(*page, "settings_gst"), Qt::LeftButton);
    ASSERT_NE(page->gstPage(), nullptr);
    // Searched from the GST page and not from the hub. These two pointers are used again after GST
    // is turned on, so the page has to enable the rows it has and not replace them.
    auto* gstin = child(*page->gstPage(), "settings_shop_gstin");
    auto* inclusive = child<QAbstractButton>(*page->gstPage(), "gst_inclusive_toggle");
    // The row said "Off until you turn this on" with GST on.
    const auto gstSubtitle = [&page] { return child<SettingsRow>(*page->gstPage(), "settings_gst_on_bills")->subtitleText(); };
    EXPECT_FALSE(gstin->isEnabled());
    EXPECT_FALSE(inclusive->isEnabled());
    EXPECT_EQ(gstSubtitle(), "Off until you turn this on. Bills then stay plain amounts.");
    test::saveScreenPng(*page, QStringLiteral("settings_screens"), QStringLiteral("1440x900_gst_off"));
    child<QAbstractButton>(*page->gstPage(), "gst_on_bills_toggle")->click();
    EXPECT_TRUE(profile.gstOnBills());
    EXPECT_EQ(gstSubtitle(), "On. Bills show GST");
    EXPECT_TRUE(gstin->isEnabled());
    EXPECT_TRUE(inclusive->isEnabled());
    EXPECT_EQ(activity.load().front().summary, "GST on bills on");
    QTest::mouseClick(gstin, Qt::LeftButton);
    EXPECT_EQ(pushed, (QStringList{"/shop"}));
    for (const auto& [size, label] : {std::pair{QSize(1440, 900), "1440x900_gst"}, {QSize(1280, 800), "1280x800_gst"}})
        test::saveScreenPng(*page, QStringLiteral("settings_screens"), QString::fromLatin1(label), size);
    // The hub has a widget of the same name for its own way back, so the search starts at the GST
    // page.
    child<QAbstractButton>(*page->gstPage(), "backButton")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The hub must drop its pointer along with the page, or the next opening would find a stale
    // one.
    EXPECT_EQ(page->gstPage(), nullptr);
    // The inclusive switch was enabled but not clicked, so the tax is added on top of the bill,
    // and the hub's row has to be fresh after the return.
    EXPECT_EQ(child<SettingsRow>(*page, "settings_gst")->subtitleText(), "On · added on the bill");
}

// The second half of a double click whose first half opened the GST page lands on what the page
// put under the pointer: a release on the "GST on bills" row without a press of its own turned
// GST on. A click on the row's words is the user's own, and flips it as every switch row does.
TEST_F(SettingsScreensTest, GstChangesOnlyByAClickOfItsOwnRow) {
    auto page = hub();
    test::clickThroughWindow(child(*page, "settings_gst"));
    ASSERT_NE(page->gstPage(), nullptr);
    QLabel* words = child<SettingsRow>(*page->gstPage(), "settings_gst_on_bills")->subtitleLabel();
    ASSERT_EQ(words->text(), "Off until you turn this on. Bills then stay plain amounts.");
    const QPointF at = words->rect().center();
    // Qt sends a double click event in place of the second press, so the row sees this and a
    // release but no plain press of its own. The events are built by hand because the page under
    // the pointer changed between the two halves.
    QMouseEvent secondPress(QEvent::MouseButtonDblClick, at, words->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, words->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(words, &secondPress);
    QApplication::sendEvent(words, &release);
    // A row that flipped on the release alone would have turned GST on here.
    EXPECT_FALSE(profile.gstOnBills());

    test::clickThroughWindow(words);
    EXPECT_TRUE(profile.gstOnBills());
    // GST is on at this point, so one flip ends at off; a flip for each of the two presses would
    // end at on again.
    test::doubleClickThroughWindow(words);
    EXPECT_FALSE(profile.gstOnBills()) << "a double click is one flip";
}

// Checks the layout at four sizes, each with a new hub, then resizes a single hub across the
// boundary and back. 960 is the narrowest wide window here and 959 is already the list.
TEST_F(SettingsScreensTest, TheHubIsAGridOfCardsOnADesktopWindowAndAListToPullBelow) {
    const struct {
        QSize size;
        const char* name;
        // At 1440 a fifth card would need 5 * 300 + 4 * 12 = 1548, so four is the most that fits.
        int columns;  // 0: the list
    } sizes[] = {{{1440, 900}, "1440x900_hub", 4}, {{1280, 800}, "1280x800_hub", 3}, {{960, 800}, "960x800_hub", 2},
                 {{959, 800}, "959x800_hub", 0}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.name);
        auto page = hub(s.size);
        test::saveScreenPng(*page, QStringLiteral("settings_screens"), QString::fromLatin1(s.name), s.size);
        EXPECT_EQ(page->wide(), s.columns > 0);
        EXPECT_EQ(page->shownRows().contains("# Billing"), s.columns == 0);
        // Only the list is pulled to sync.
        EXPECT_EQ(page->pullToRefresh() != nullptr, s.columns == 0);
        if (s.columns == 0) {
            // The list's scroll area has to sit inside the refresh widget. The cast brings both
            // pointers to one type for the comparison.
            EXPECT_EQ(static_cast<AppRefresh*>(page->pullToRefresh())->child(), static_cast<QAbstractScrollArea*>(page->scrollArea()));
            continue;
        }
        EXPECT_EQ(page->columns(), s.columns);
        // The cards share the width, none narrower than 300 or wider than 340, 12 apart.
        const QRect first = child(*page, "settings_order_announce")->geometry();
        const QRect second = child(*page, "settings_announce_language")->geometry();
        EXPECT_GE(first.width(), SettingsPage::kMinCardWidth);
        EXPECT_LE(first.width(), SettingsPage::kMaxCardWidth);
        // QRect::right() is the last pixel inside, one less than left plus width. A card at 0 of
        // width 300 ends at 299, and the next at 312 gives 312 - 299 - 1 = 12.
        EXPECT_EQ(second.left() - first.right() - 1, SettingsPage::kGap);
        EXPECT_EQ(first.top(), second.top());
        // A subtitle too long for its card is cut with an ellipsis, and said whole on the tip.
        auto* lookup = child<SettingsRow>(*page, "settings_open_food_facts");
        const QString shown = lookup->subtitleLabel()->text();
        EXPECT_LE(lookup->subtitleLabel()->fontMetrics().horizontalAdvance(shown), lookup->subtitleLabel()->width());
        // Whether the text is cut depends on the font and the card's width, so the ellipsis and
        // the tip are checked just where the label shows less than the full subtitle.
        if (shown != lookup->subtitleText()) {
            EXPECT_TRUE(shown.endsWith(QStringLiteral("…")));
            EXPECT_EQ(lookup->subtitleLabel()->toolTip(), lookup->subtitleText());
        }
        // The voice chips sit on the subtitle's line: beside the title they left it a few letters.
        auto* voices = child<SettingsRow>(*page, "settings_announce_language");
        EXPECT_EQ(voices->titleLabel()->text(), voices->titleText());
    }
    // Turned from wide to narrow and back, the hub lays itself out again.
    auto page = hub({1440, 900});
    const QStringList cards = page->shownRows();
    page->resize(900, 800);
    // Read straight after the resize, so the change of layout must happen within the resize event.
    EXPECT_FALSE(page->wide());
    EXPECT_NE(page->pullToRefresh(), nullptr);
    page->resize(1440, 900);
    EXPECT_EQ(page->pullToRefresh(), nullptr);
    // The same rows in the same order after the way there and back; section headers left over from
    // the list would make the two differ.
    EXPECT_EQ(page->shownRows(), cards);
    // Every entry has its card, and the manager PIN while it is on a second one to change it.
    EXPECT_EQ(page->shownRows().count(), settingsEntries(facts, {}).size() + 1);
}

// Narrows the list by typed and by set queries, leaves the search by the back arrow, and then
// signs out, first refused and then confirmed.
TEST_F(SettingsScreensTest, TheSearchNarrowsTheEntriesAndTheWayOutAsksFirst) {
    auto page = hub({959, 800});
    child<QAbstractButton>(*page, "settings_search_button")->click();
    EXPECT_TRUE(page->searchField()->isVisible());
    // The spaces and the capital are there on purpose: the query has to match "stock" without
    // regard to either.
    QTest::keyClicks(page->searchField(), QStringLiteral(" Stock "));
    EXPECT_EQ(page->shownRows(), (QStringList{"settings_stock_tracking"}));  // no headers while searching
    // The shop's deletion is found by its other words too, and opens its page.
    page->setQuery(QStringLiteral("privacy"));
    EXPECT_EQ(page->shownRows(), (QStringList{"settings_privacy", "settings_delete_account"}));
    QTest::mouseClick(child(*page, "settings_delete_account"), Qt::LeftButton);
    // Takes the route out of the list, so that the check after the back arrow can ask for an empty
    // one.
    EXPECT_EQ(pushed.takeLast(), "/settings/delete-account");
    page->setQuery(QStringLiteral("nothing here"));
    // When nothing matches, the message stands in the list as its one row, so a caller of
    // shownRows cannot take each item for a row key.
    EXPECT_EQ(page->shownRows(), (QStringList{"No matching settings"}));
    test::saveScreenPng(*page, QStringLiteral("settings_screens"), QStringLiteral("959x800_search"), {959, 800});
    // The back arrow closes the search first.
    child<QAbstractButton>(*page, "backButton")->click();
    EXPECT_FALSE(page->searchField()->isVisible());
    EXPECT_TRUE(page->shownRows().contains("# Shop"));
    // The arrow was used up by closing the search; a pop would have been recorded here.
    EXPECT_TRUE(pushed.isEmpty());

    answer = false;
    QTest::mouseClick(child(*page, "settings_log_out"), Qt::LeftButton);
    ASSERT_EQ(asked, (QStringList{"Local data stays on this device. You need the network to sign in again."}));
    EXPECT_FALSE(signedOut);
    answer = true;
    QTest::mouseClick(child(*page, "settings_log_out"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return signedOut; }));
    // The "go " matters: the login page replaces where the user is, it is not pushed on top of the
    // hub.
    EXPECT_EQ(pushed.last(), "go /login");
    EXPECT_EQ(activity.load().front().action, "signed_out");
}

// Uses two setup pages on one profile: the first is left by the back arrow after a change, the
// second is saved.
TEST_F(SettingsScreensTest, BusinessSetupHidesTheRestaurantModulesOfAClothingShopAndSavesOnlyOnSave) {
    // Written straight into the box before a page is built, since the modules offered depend on
    // the business type.
    StowboxDatabase::settingsBox().put("business_type_v1", stowbox::Value("clothing"));
    int closed = 0;
    {
        BusinessSetupPage leftWithoutSave(profile, [&closed] { ++closed; });
        child<QAbstractButton>(leftWithoutSave, "business_flag_negative_stock_lock_toggle")->click();
        child<QAbstractButton>(leftWithoutSave, "backButton")->click();
    }
    EXPECT_EQ(closed, 1);
    // The key must be missing altogether. Leaving without Save may not even write the flags back
    // unchanged.
    EXPECT_FALSE(StowboxDatabase::settingsBox().containsKey("business_flags_v1"));
    BusinessSetupPage page(profile, [&closed] { ++closed; });
    for (const auto& [size, label] : {std::pair{QSize(1440, 900), "1440x900_business_setup"},
                                      {QSize(1280, 800), "1280x800_business_setup"}})
        test::saveScreenPng(page, QStringLiteral("settings_screens"), QString::fromLatin1(label), size);
    EXPECT_EQ(child(page, "business_flag_tables"), nullptr);
    EXPECT_EQ(child(page, "business_flag_modifiers"), nullptr);
    // A copy taken before the change, for the comparisons on both sides of Save.
    const BusinessFlags before = profile.flags();
    QTest::mouseClick(child(page, "business_flag_negative_stock_lock"), Qt::LeftButton);  // a tap on the row
    EXPECT_EQ(profile.flags(), before);  // nothing stored before Save
    child<PrimaryButton>(page, "business_setup_save")->button()->click();
    EXPECT_EQ(profile.flags().negativeStockLock, !before.negativeStockLock);
    EXPECT_EQ(profile.flags().gst, before.gst);  // a module the page does not show keeps its value
    // The page has no row for tables here, and saving must not turn the module on.
    EXPECT_FALSE(profile.flags().tables);
    // One from the back arrow of the first page and one from Save, which closes the page as well.
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(AppToast::data().value()->message, "Business setup saved");
    AppToast::dismiss();
}

// Runs the restore five times on one page, changing the chosen file or the answer in between:
// refused, accepted, an older file, bytes that cannot be read, and no file.
TEST_F(SettingsScreensTest, ABackupOfTwoProductsAndACustomerRestoresThreeAfterTheQuestion) {
    SyncQueue queue{StowboxDatabase::syncQueueBox(), clock};
    SyncMeta meta{StowboxDatabase::settingsBox(), StowboxDatabase::billStampsBox(),
                  StowboxDatabase::stockStampsBox(), queue, clock};
    test::FakeFileExport files;
    QTemporaryDir folder;
    LocalBackupService backup{{.meta = meta, .clock = clock, .files = files, .privateFolder = folder.filePath("p"),
                               .documentsFolder = folder.path()}};
    // The page's file chooser captures this by reference, so a later assignment is what the next
    // restore picks.
    std::optional<PickedFile> chosen = PickedFile{
        "shop.json",
        R"({"format":"morvane_shop_backup","products":{"a":{"name":"Tea"},"b":{"name":"Rice"}},"customers":{"c":{"name":"Asha"}}})"};
    BackupRestorePage page({.backup = backup,
                            .files = files,
                            .chooseFile = [&chosen](QWidget*) { return chosen; },
                            .confirm = [this](QWidget*, QString, QString message, QString) -> QCoro::Task<bool> {
                                asked << message;
                                co_return answer;
                            },
                            .scheduleSync = [this] { ++syncs; },
                            .navigation = navigation()});
    for (const auto& [size, label] : {std::pair{QSize(1440, 900), "1440x900_backup"}, {QSize(1280, 800), "1280x800_backup"}})
        test::saveScreenPng(page, QStringLiteral("settings_screens"), QString::fromLatin1(label), size);
    answer = false;
    // Drives the restore to its end before going on, so the checks below see its final state.
    test::finish(page.restoreFromFile());
    EXPECT_TRUE(asked.last().contains("shop.json"));
    // The question comes before the first write: a refusal leaves the box empty and asks for no
    // sync.
    EXPECT_TRUE(StowboxDatabase::productBox().isEmpty());
    EXPECT_EQ(syncs, 0);
    answer = true;
    test::finish(page.restoreFromFile());
    EXPECT_EQ(StowboxDatabase::productBox().length(), 2u);
    // Counts records over all kinds, two products and one customer, while the product box above
    // holds two.
    EXPECT_EQ(AppToast::data().value()->message, "Restored 3 records. Tap Sync now to merge with cloud.");
    EXPECT_EQ(syncs, 1);
    auto* notRestored = page.findChild<QLabel*>(QStringLiteral("backup_not_restored"));
    ASSERT_NE(notRestored, nullptr);
    // Asks for the label's own hidden state, because isVisible would also be false for a label
    // whose page is not on screen.
    EXPECT_TRUE(notRestored->isHidden());
    // A file of the first version holds a summary of each bill and no bill: said where it stays.
    chosen = PickedFile{"old.json", R"({"format":"morvane_shop_backup","version":1,"customers":{"c":{"name":"Asha"}},)"
                                    R"("bills_summary":{"b1":{"id":"b1","billNo":"INV-1"},"b2":{"id":"b2"}}})"};
    test::finish(page.restoreFromFile());
    EXPECT_FALSE(notRestored->isHidden());
    // The two entries of bills_summary, b1 and b2, are counted and named as left out, while the
    // customer in the same file is no reason for a line.
    EXPECT_EQ(notRestored->text(), "Not restored from old.json:\n2 bills of which this file holds only a summary");
    EXPECT_TRUE(AppToast::data().value()->message.contains("2 bills of which this file holds only a summary"));
    // The bytes ff and fe cannot occur in UTF-8, so the file fails as JSON before any of its
    // content is looked at.
    chosen->bytes = QByteArray("{\"format\":\"\xff\xfe\"}");
    test::finish(page.restoreFromFile());
    EXPECT_EQ(AppToast::data().value()->title, "Import failed");
    chosen.reset();  // the file dialog cancelled
    // Emptied so that the check below speaks of this restore alone; the earlier ones have left
    // their questions in the list.
    asked.clear();
    test::finish(page.restoreFromFile());
    EXPECT_TRUE(asked.isEmpty());
    // The early way out after a cancelled dialog has to release the page too, or its actions would
    // stay blocked.
    EXPECT_FALSE(page.busy());
    QTest::mouseClick(page.findChild<QWidget*>(QStringLiteral("products_import_export")), Qt::LeftButton);
    // The full list again: none of the restores above led to another page.
    EXPECT_EQ(pushed, (QStringList{"/products/import-export"}));
    AppToast::dismiss();
}

}  // namespace
}  // namespace morvane
