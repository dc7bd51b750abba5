// The settings hub, its switch tiles, the GST page, the business setup and the backup page, over a
// shop database in a temporary folder: what each shows, what it stores, and where it leads.
#include "features/settings/presentation/pages/settings_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include "core/activity/activity_log.h"
#include "core/backup/local_backup_service.h"
#include "core/billing/gst_pricing_settings.h"
#include "core/billing/round_off_settings.h"
#include "core/business/business_profile_settings.h"
#include "core/catalog/open_food_facts_settings.h"
#include "core/data/stowbox_database.h"
#include "core/printer/storage/print_after_save_settings.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "core/whatsapp/whatsapp_bill_settings.h"
#include "features/billing/domain/pos_stock_policy.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "features/settings/presentation/pages/backup_restore_page.h"
#include "features/settings/presentation/pages/business_setup_page.h"
#include "features/settings/presentation/pages/gst_settings_page.h"
#include "features/settings/presentation/widgets/settings_row.h"
#include "core/widgets/app_toast.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_file_export.h"
#include "tests/support/screen_png.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

class SettingsScreensTest : public ::testing::Test {
protected:
    SwitchTileStores stores() {
        const auto box = [] { return StowboxDatabase::settingsBox(); };
        return {.roundOff = [] { return RoundOffSettings::enabled(); },
                .setRoundOff = [](bool on) { RoundOffSettings::setEnabled(on); },
                .tracksStock = [this, box] { return PosStockPolicy(box(), profile).tracksStock(); },
                .setTracksStock = [this, box](bool on) {
                    PosStockPolicy(box(), profile).setTracksStock(on);
                    ++syncs;
                },
                .printAfterSave = [box] { return PrintAfterSaveSettings(box()).enabled(); },
                .setPrintAfterSave = [box](bool on) { PrintAfterSaveSettings(box()).setEnabled(on); },
                .whatsAppBill = [box] { return WhatsAppBillSettings(box()).enabled(); },
                .setWhatsAppBill = [box](bool on) { WhatsAppBillSettings(box()).setEnabled(on); },
                .barcodeLookup = [box] { return OpenFoodFactsSettings(box()).enabled(); },
                .setBarcodeLookup = [box](bool on) { OpenFoodFactsSettings(box()).setEnabled(on); }};
    }
    std::unique_ptr<SettingsPage> hub(QSize size = {1440, 900}) {
        auto page = std::make_unique<SettingsPage>(SettingsPageServices{
            .businessProfile = profile,
            .activityLog = activity,
            .switches = stores(),
            .gstInclusive = [] { return GstPricingSettings::inclusive(); },
            .setGstInclusive = [](bool on) { GstPricingSettings::setInclusive(on); },
            .facts = [this] { return facts; },
            .syncNow = [this]() -> QCoro::Task<SyncResult> {
                ++syncs;
                co_return SyncResult{.ok = false, .message = QStringLiteral("Not logged in")};
            },
            .reloadAppData = {},
            .signOut = [this]() -> QCoro::Task<> {
                signedOut = true;
                co_return;
            },
            .confirm = [this](QWidget*, QString, QString message, QString) -> QCoro::Task<bool> {
                asked << message;
                co_return answer;
            },
            .openLink = {},
            .refresh = {},
            .navigation = navigation()});
        page->resize(size);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }
    PageNavigation navigation() {
        return {.go = [this](const QString& l) { pushed << "go " + l; },
                .canPop = [] { return true; },
                .pop = [this] { pushed << "pop"; },
                .push = [this](const QString& l, std::any, std::function<void()>) { pushed << l; }};
    }
    stowbox::Value setting(const char* key) { return StowboxDatabase::settingsBox().get(key).value_or(stowbox::Value()); }

    test::TempShopDatabase database;
    test::FakeClock clock;
    RestaurantModeSettings restaurantMode{StowboxDatabase::settingsBox()};
    BusinessProfileSettings profile{StowboxDatabase::settingsBox(), restaurantMode, clock};
    ActivityLog activity{StowboxDatabase::settingsBox(), clock};
    SettingsFacts facts{.signedIn = true, .staffUser = false, .role = StaffRole::owner};
    int syncs = 0;
    bool signedOut = false;
    bool answer = true;
    QStringList asked;
    QStringList pushed;
};

TEST_F(SettingsScreensTest, TheSwitchTilesStoreTheirSettingAndLeaveTheirActivityLine) {
    auto page = hub();
    const struct {
        const char* toggle;
        bool startsOn;
        std::function<bool()> stored;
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
        auto* toggle = page->findChild<QCheckBox*>(QString::fromLatin1(tile.toggle));
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->isChecked(), tile.startsOn);
        const qsizetype lines = activity.load().size();
        toggle->click();
        EXPECT_EQ(tile.stored(), !tile.startsOn);
        EXPECT_EQ(toggle->isChecked(), !tile.startsOn);
        activity.store();
        const QList<ActivityEntry> entries = activity.load();
        if (tile.summary) {
            ASSERT_EQ(entries.size(), lines + 1);
            EXPECT_EQ(entries.front().summary, tile.summary);
            EXPECT_EQ(entries.front().before, tile.before);
            EXPECT_EQ(entries.front().after, "on");
        } else {
            EXPECT_EQ(entries.size(), lines);
        }
    }
    EXPECT_EQ(syncs, 1);  // turning stock tracking on asks for a sync
    EXPECT_TRUE(profile.flags().inventory);
}

TEST_F(SettingsScreensTest, GstOnShowsItsGstinRowAndTheHubSaysHowItIsCharged) {
    auto page = hub();
    auto* entry = page->findChild<QWidget*>(QStringLiteral("settings_gst"));
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry, Qt::LeftButton);
    ASSERT_NE(page->gstPage(), nullptr);
    auto* gstin = page->gstPage()->findChild<QWidget*>(QStringLiteral("settings_shop_gstin"));
    EXPECT_FALSE(gstin->isEnabled());
    page->gstPage()->findChild<QCheckBox*>(QStringLiteral("gst_on_bills_toggle"))->click();
    EXPECT_TRUE(profile.gstOnBills());
    EXPECT_TRUE(gstin->isEnabled());
    QTest::mouseClick(gstin, Qt::LeftButton);
    EXPECT_EQ(pushed, (QStringList{"/shop"}));
    test::saveScreenPng(*page, QStringLiteral("settings_screens"), QStringLiteral("1440x900_gst"));
    page->gstPage()->findChild<QToolButton*>(QStringLiteral("settingsBack"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* subtitle = page->findChild<SettingsRow*>(QStringLiteral("settings_gst"))->subtitle();
    EXPECT_EQ(subtitle->text(), "On · added on the bill");
}

TEST_F(SettingsScreensTest, TheHubAtItsSizesAndTheWayOut) {
    const std::pair<QSize, const char*> sizes[] = {
        {{1440, 900}, "1440x900"}, {{1280, 800}, "1280x800"}, {{960, 800}, "960x800"}, {{959, 800}, "959x800"}};
    for (const auto& [size, label] : sizes) {
        auto page = hub(size);
        EXPECT_EQ(page->wide(), size.width() >= 960);
        EXPECT_EQ(page->shownRows().contains("# Billing"), size.width() < 960);
        test::saveScreenPng(*page, QStringLiteral("settings_screens"), QString::fromLatin1(label) + "_hub", size);
    }
    auto page = hub();
    page->setQuery(QStringLiteral("nothing here"));
    EXPECT_EQ(page->shownRows(), (QStringList{"No matching settings"}));
    page->setQuery({});
    QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("settings_log_out")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return signedOut; }));
    EXPECT_EQ(asked, (QStringList{"Local data stays on this device. You need the network to sign in again."}));
    EXPECT_EQ(pushed.last(), "go /login");
}

TEST_F(SettingsScreensTest, BusinessSetupHidesTheRestaurantModulesOfAClothingShopAndSavesOnlyOnSave) {
    StowboxDatabase::settingsBox().put("business_type_v1", stowbox::Value("clothing"));
    bool closed = false;
    BusinessSetupPage page(profile, [&closed] { closed = true; });
    page.resize(1280, 800);
    page.show();
    EXPECT_EQ(page.findChild<QCheckBox*>(QStringLiteral("business_flag_Tables & floor")), nullptr);
    auto* lock = page.findChild<QCheckBox*>(QStringLiteral("business_flag_Block sale below zero stock"));
    ASSERT_NE(lock, nullptr);
    const bool before = profile.flags().negativeStockLock;
    lock->click();
    EXPECT_EQ(profile.flags().negativeStockLock, before);  // nothing stored before Save
    test::saveScreenPng(page, QStringLiteral("settings_screens"), QStringLiteral("1280x800_business_setup"), {1280, 800});
    page.save();
    EXPECT_EQ(profile.flags().negativeStockLock, !before);
    EXPECT_FALSE(profile.flags().tables);
    EXPECT_TRUE(closed);
}

TEST_F(SettingsScreensTest, ABackupOfTwoProductsAndACustomerRestoresThreeAfterTheQuestion) {
    SyncQueue queue{StowboxDatabase::syncQueueBox(), clock};
    SyncMeta meta{StowboxDatabase::settingsBox(), queue, clock};
    test::FakeFileExport files;
    QTemporaryDir folder;
    LocalBackupService backup{{.meta = meta, .clock = clock, .files = files, .privateFolder = folder.filePath("p"),
                               .documentsFolder = folder.path()}};
    std::optional<ChosenBackupFile> chosen = ChosenBackupFile{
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
    page.resize(1440, 900);
    page.show();
    test::saveScreenPng(page, QStringLiteral("settings_screens"), QStringLiteral("1440x900_backup"));
    answer = false;
    test::finish(page.restoreFromFile());
    EXPECT_TRUE(asked.last().contains("shop.json"));
    EXPECT_TRUE(StowboxDatabase::productBox().isEmpty());
    EXPECT_EQ(syncs, 0);
    answer = true;
    test::finish(page.restoreFromFile());
    EXPECT_EQ(StowboxDatabase::productBox().length(), 2u);
    EXPECT_EQ(AppToast::data().value()->message, "Restored 3 records. Tap Sync now to merge with cloud.");
    EXPECT_EQ(syncs, 1);
    chosen->bytes = QByteArray("{\"format\":\"\xff\xfe\"}");
    test::finish(page.restoreFromFile());
    EXPECT_EQ(AppToast::data().value()->title, "Import failed");
    QTest::mouseClick(page.findChild<QWidget*>(QStringLiteral("products_import_export")), Qt::LeftButton);
    EXPECT_EQ(pushed, (QStringList{"/products/import-export"}));
    AppToast::dismiss();
}

}  // namespace
}  // namespace morvane
