// The token numbers page over a shop database in a temporary folder: what "Save" stores from the
// typed numbers, the switch that greys the form, and a write that fails.
#include "features/settings/presentation/pages/token_settings_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "core/business/business_profile_settings.h"
#include "core/data/stowbox_database.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/primary_button.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "features/restaurant/data/token_settings_store.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/fake_clock.h"
#include "tests/support/screen_png.h"
#include "tests/support/temp_shop_database.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

// Holds a shop database, a fixed theme and clock, and the real settings classes over them, so the
// tests check what is truly stored and not calls to a mock.
class TokenSettingsPageTest : public ::testing::Test {
protected:
    // Tokens must be on when a page opens, or its number fields would be disabled and take no
    // typed keys.
    void SetUp() override { profile.setFlag({.token = true}); }
    // The current toast is shared by the whole program, so one left behind could be taken for the
    // next test's result.
    void TearDown() override { AppToast::dismiss(); }

    // The store is a parameter so that a test can pass one whose writes fail. The page keeps a
    // reference, so that store must outlive it.
    std::unique_ptr<TokenSettingsPage> open(TokenSettingsStore& tokens) {
        auto page = std::make_unique<TokenSettingsPage>(
            TokenSettingsPageServices{.profile = profile,
                                      .store = tokens,
                                      .navigation = {.canPop = [] { return true; }, .pop = [] {}}});
        page->resize(1280, 800);
        page->show();
        return page;
    }
    template <class W = QWidget>
    static W* child(QWidget& page, const char* name) {
        return page.findChild<W*>(QString::fromLatin1(name));
    }
    // Sends key presses, so the text passes the field's validator as a user's typing would. Empty
    // text just leaves the field cleared.
    static void type(QWidget& page, const char* field, const QString& text) {
        auto* input = child<QLineEdit>(page, field);
        input->clear();
        QTest::keyClicks(input, text);
    }
    static void save(QWidget& page) { child<PrimaryButton>(page, "token_save")->button()->click(); }

    // The order of these members matters: the database must exist before settingsBox() is called
    // for the ones below, and it is destroyed after them.
    test::TempShopDatabase database;
    test::AppThemeScope theme;
    test::FakeClock clock;
    RestaurantModeSettings restaurantMode{StowboxDatabase::settingsBox()};
    BusinessProfileSettings profile{StowboxDatabase::settingsBox(), restaurantMode, clock};
    TokenSettingsStore store{StowboxDatabase::settingsBox(), profile, clock};
};

TEST_F(TokenSettingsPageTest, TypedNumbersAreStoredWithinTheirRangesAndAnEmptiedFieldKeepsTheOpenedValue) {
    const TokenNumberOptions opened{.startNumber = 5, .digits = 4};
    // Differs from both the default options and the range limits, so a 5 or a 4 in the results can
    // only come from the fallback.
    const struct {
        const char* start;
        const char* digits;
        int storedStart;
        int storedDigits;
    } cases[] = {
        {"1", "9", 1, 6},    {"1", "0", 1, 1},  {"0", "3", 1, 3},
        {"150", "2", 99, 2}, {"", "", 5, 4},  // both emptied: what the page opened with
        {"", "2", 5, 2},     {"27", "", 27, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.digits);
        // Each round starts from the same stored values, as the round before has overwritten them.
        // It must come before open(), because the page copies the options when it is built.
        store.setOptions(opened);
        auto page = open(store);
        type(*page, "token_start", QString::fromLatin1(c.start));
        type(*page, "token_digits", QString::fromLatin1(c.digits));
        save(*page);
        EXPECT_EQ(store.current().startNumber, c.storedStart);
        EXPECT_EQ(store.current().digits, c.storedDigits);
        EXPECT_EQ(AppToast::data().value()->message, "Token settings saved");
        // The fields keep what was typed; the clamped values show when the page opens again.
        EXPECT_EQ(child<QLineEdit>(*page, "token_start")->text(), QString::fromLatin1(c.start));
    }
}

// Two switches are changed before tokens are turned off, which shows that greying the form neither
// resets them nor keeps them from being saved.
TEST_F(TokenSettingsPageTest, SwitchedOffTheFormIsGreyedAndSaveStoresTheSwitchWithTheOptionsAsHeld) {
    auto page = open(store);
    for (const auto& [size, label] :
         {std::pair{QSize(1440, 900), "1440x900_token"}, {QSize(1280, 800), "1280x800_token"}})
        test::saveScreenPng(*page, QStringLiteral("settings_screens"), QString::fromLatin1(label), size);
    // The slip starts off and the daily reset starts on, so one click each gives the true and
    // false expected at the end.
    child<QAbstractButton>(*page, "token_separate_slip_toggle")->click();
    child<QAbstractButton>(*page, "token_daily_reset_toggle")->click();
    EXPECT_EQ(store.current(), TokenNumberOptions{});  // nothing stored before Save
    child<QAbstractButton>(*page, "token_enabled_toggle")->click();
    for (const char* name :
         {"token_start", "token_digits", "token_daily_reset_toggle", "token_show_on_bill_toggle",
          "token_show_on_kot_toggle", "token_separate_slip_toggle"})
        EXPECT_FALSE(child(*page, name)->isEnabled()) << name;
    // The main switch must stay usable, or tokens could not be turned on again from this page.
    EXPECT_TRUE(child(*page, "token_enabled_toggle")->isEnabled());
    test::saveScreenPng(*page, QStringLiteral("settings_screens"), QStringLiteral("1280x800_token_off"),
                        {1280, 800});
    save(*page);
    // Both halves of save() are checked: the flag goes to the business profile, the options to the
    // token store.
    EXPECT_FALSE(profile.flags().token);
    EXPECT_EQ(store.current(), (TokenNumberOptions{.dailyReset = false, .printSeparateSlip = true}));
}

TEST_F(TokenSettingsPageTest, AWriteThatFailsIsShownAndSaveCanBePressedAgain) {
    test::TempStowbox other;
    // A separate box for the token options only. The profile still writes to the fixture's open
    // box, so the failure comes from the second write in save().
    stowbox::Box<stowbox::Value> closed = other.box("settings");
    TokenSettingsStore failing{closed, profile, clock};
    // Closed after the store was built on it, so the page can open but writing the options throws.
    closed.close();
    auto page = open(failing);
    type(*page, "token_start", QStringLiteral("12"));
    // The second round proves the busy state was cleared: save() returns at once while busy, and
    // no new toast would appear.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // Removes the earlier toast, so the one found below must come from this attempt.
        AppToast::dismiss();
        save(*page);
        const std::optional<ToastData>& shown = AppToast::data().value();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->type, ToastType::error);
        EXPECT_EQ(shown->title, "Token settings not saved");
        EXPECT_FALSE(shown->message.isEmpty());
        EXPECT_FALSE(child<PrimaryButton>(*page, "token_save")->isBusy());
    }
}

}  // namespace
}  // namespace morvane
