// The printer pages' gate and editor, the bill look card, the shortcut keys page, the colour and
// language pages and the sound box page, over a shop database in a temporary folder.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include "config/routes/route_state.h"
#include "core/billing/pos_shortcut_keys.h"
#include "core/business/business_profile_settings.h"
#include "core/data/stowbox_database.h"
#include "core/i18n/app_language_settings.h"
#include "core/printer/storage/printer_settings_store.h"
#include "core/service_locator.h"
#include "core/startup/root_state_holders.h"
#include "core/theme/app_color_theme_settings.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "features/settings/presentation/bloc/printer_bloc.h"
#include "features/settings/presentation/pages/app_color_page.h"
#include "features/settings/presentation/pages/app_language_page.h"
#include "features/settings/presentation/pages/pos_shortcut_page.h"
#include "features/settings/presentation/pages/printer_edit_page.h"
#include "features/settings/presentation/pages/printer_settings_page.h"
#include "features/settings/presentation/pages/sound_box_page.h"
#include "features/settings/presentation/printer_routes.h"
#include "features/settings/presentation/widgets/bill_print_look_card.h"
#include "features/settings/presentation/widgets/color_scheme_cards.h"
#include "features/settings/presentation/widgets/segmented_choice.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/fake_app_lifecycle.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_printer_bloc_service.h"
#include "tests/support/screen_png.h"
#include "tests/support/temp_shop_database.h"

// GoogleTest finds PrintTo through the argument's own namespace, so it has to stand in the one
// that holds QString. With it a failed comparison prints the text in quotes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace morvane {
namespace {

// Gives the tests a shop database, a clock and a theme, plus helpers that show a page and let its
// pending work finish. Colour scheme and language live outside the fixture, in process-wide
// listenables, so the destructor has to put them back.
class LookPagesTest : public ::testing::Test {
protected:
    // Without this reset a test that ends in forest or Hindi would hand that state to the next
    // one. The body runs before the members are destroyed, so the temporary database is still
    // there while listeners react.
    ~LookPagesTest() override {
        AppColorThemeSettings::listenable().setValue(AppColorSchemeId::navy);
        AppLanguageSettings::listenable().setValue(AppLang::en);
    }
    // Returns the page only after settling, so work queued by its constructor, such as a
    // zero-delay timer, has had its chance to run before the first check.
    template <class P>
    static std::unique_ptr<P> shown(std::unique_ptr<P> page, QSize size = {1440, 900}) {
        page->resize(size);
        page->show();
        settle();
        return page;
    }
    // Several passes are made because one handled event may queue another. Deferred deletes are
    // sent by hand: processEvents() leaves them waiting when no event loop is running, and
    // replaced rows would still be found by name.
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Reads the key as the user sees it, from the label inside the row named after the action:
    // "qty" looks in shortcut_qty.
    static QString keyOf(QWidget& page, const char* action) {
        auto* row = page.findChild<QWidget*>(QStringLiteral("shortcut_") + QLatin1String(action));
        return row->findChild<QLabel*>(QStringLiteral("shortcutKey"))->text();
    }

    test::TempShopDatabase database;
    test::FakeClock clock;
    test::AppThemeScope theme;
    QStringList went;
};

// Checks the right where the pages are built: both the printer route and its child, the editor,
// must give the blocked page to a waiter.
TEST_F(LookPagesTest, ALoginWithoutThePrinterRightGetsTheBlockedPageOnEveryPrinterRoute) {
    test::TempShopDatabase::signIn(test::TempShopDatabase::staff(QStringLiteral("waiter")));
    ServiceLocator locator;
    RootStateHolders holders(locator);
    RestaurantModeSettings restaurantMode{StowboxDatabase::settingsBox()};
    BusinessProfileSettings profile{StowboxDatabase::settingsBox(), restaurantMode, clock};
    const std::vector<RouteDefinition> routes =
        printerAndLookRoutes({.holders = holders, .businessProfile = profile, .navigation = {}, .categories = {},
                              .popWith = {}});
    ASSERT_EQ(routes[0].path, "printer");
    // The editor route gets proper arguments, so a blocked page there comes from the login and not
    // from an incomplete route state.
    RouteState withArgs;
    withArgs.extra = PrinterEditArgs{.role = PrinterRole::counter};
    for (QWidget* page : {routes[0].build(RouteState{}), routes[0].children[0].build(withArgs)}) {
        // The built page has no parent here, so the test takes ownership and frees it at the end
        // of the round.
        std::unique_ptr<QWidget> owned(page);
        EXPECT_EQ(page->objectName(), "printerBlockedPage");
        EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("printerBlockedText"))->text(),
                  "This login cannot use the printer. Bills and KOTs print from the owner or manager phone.");
    }
}

TEST_F(LookPagesTest, ThePrinterSettingsPageWakesTheStateHolderAndSearchesAgainOnReturn) {
    test::FakePrinterBlocService service;
    test::FakeAppLifecycle lifecycle;
    PrinterBloc bloc(service);
    auto page = shown(std::make_unique<PrinterSettingsPage>(bloc, lifecycle, new QWidget));
    // The page's zero-delay timer has fired inside shown(). Its two events together leave a single
    // recorded search, the one with USB included.
    EXPECT_EQ(service.calls, QStringList{"paired bt=0 usb=1"});
    // Going inactive must not search, since the page reacts to resumed alone: the two moves raise
    // the count from 1 to 2, not to 3.
    lifecycle.moveTo(AppLifecycleState::inactive);
    lifecycle.moveTo(AppLifecycleState::resumed);
    EXPECT_EQ(service.calls.size(), 2);
    // Destroying the page is what takes it off the lifecycle's observer list.
    page.reset();
    EXPECT_EQ(lifecycle.observerCount(), 0);
}

// Covers two editors in turn: a new counter printer with nothing to print on, and a kitchen
// printer whose stored device is not among those found.
TEST_F(LookPagesTest, TheEditorWithoutDevicesCannotSaveAndAMissingDeviceStaysTheEditedPrintersOwn) {
    test::FakePrinterBlocService service;
    PrinterBloc bloc(service);
    // Each close adds one entry, a printer for a save and an empty optional for the back arrow, so
    // the size also shows that nothing closed twice.
    std::vector<std::optional<ConfiguredPrinter>> results;
    const auto close = [&results](std::optional<ConfiguredPrinter> p) { results.push_back(p); };
    auto fresh = shown(std::make_unique<PrinterEditPage>(PrinterEditArgs{.role = PrinterRole::counter}, bloc,
                                                         [] { return QStringList{}; }, close));
    EXPECT_TRUE(fresh->findChild<QLabel*>(QStringLiteral("printer_edit_no_device"))->isVisible());
    EXPECT_FALSE(fresh->findChild<QWidget*>(QStringLiteral("printer_edit_save"))->findChild<QPushButton*>()->isEnabled());
    // A click on a disabled button does nothing, so the editor must not have closed with a
    // half-filled printer.
    fresh->findChild<QWidget*>(QStringLiteral("printer_edit_save"))->findChild<QPushButton*>()->click();
    EXPECT_TRUE(results.empty());

    // The kitchen printer's device is off today; a USB printer was found instead.
    service.paired = {{"POS58", "usb:1-2"}};
    // The search is settled before the second editor is built, so the USB printer is there to
    // compete with the stored device.
    bloc.add(PrinterRefreshPaired{});
    settle();
    const ConfiguredPrinter grill{.id = "g", .name = "Grill", .mac = "11:22:33:44:55:66", .role = PrinterRole::kot,
                                  .categories = {"Tandoor"}, .link = "bluetooth"};
    auto editor = shown(std::make_unique<PrinterEditPage>(PrinterEditArgs{.role = PrinterRole::kot, .existing = grill},
                                                          bloc, [] { return QStringList{"Tandoor", "Drinks"}; }, close));
    auto* devices = editor->findChild<QComboBox*>(QStringLiteral("printer_edit_devices"));
    // The stored address stays selected although only usb:1-2 was found. Picking the found device
    // instead would silently move the kitchen's tickets to another printer on the next save.
    EXPECT_EQ(devices->currentData().toString(), grill.mac);
    // Tandoor is already chosen from the stored printer, so this one click should give both
    // categories, with the old one first.
    qobject_cast<QAbstractButton*>(editor->findChild<QWidget*>(QStringLiteral("printer_edit_category_Drinks")))->click();
    editor->findChild<QWidget*>(QStringLiteral("printer_edit_save"))->findChild<QPushButton*>()->click();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->mac, grill.mac);
    EXPECT_EQ(results[0]->categories, (QStringList{"Tandoor", "Drinks"}));
    qobject_cast<QAbstractButton*>(editor->findChild<QWidget*>(QStringLiteral("backButton")))->click();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], std::nullopt);  // going back saves nothing
}

TEST_F(LookPagesTest, TheBillLookCardReadsOddValuesAsNormalAndStoresTheChoice) {
    // The odd value is put straight into the box, past the store, as the store is what has to cope
    // with it.
    StowboxDatabase::settingsBox().put(stowbox::Key("bill_print_tone"), stowbox::Value(std::string("extra")));
    PrinterSettingsStore store(database.settings(), clock);
    auto card = shown(std::make_unique<BillPrintLookCard>(store));
    EXPECT_EQ(card->darkness()->current(), 1);
    // Button 1 already shows as current, yet the click must still write: the box holds "extra"
    // until then and "normal" afterwards.
    card->darkness()->button(1)->click();
    EXPECT_EQ(store.billDarkness(), BillPrintDarkness::normal);
    EXPECT_EQ(StowboxDatabase::settingsBox().get(stowbox::Key("bill_print_tone"))->as<std::string>(), "normal");
    card->font()->button(2)->click();
    EXPECT_EQ(store.billFont(), BillPrintFont::large);
    EXPECT_EQ(card->font()->current(), 2);
}

// Walks one page through a series of captures, each building on the keys the previous one left.
// Keys are unique within a group, while the same key may serve two groups.
TEST_F(LookPagesTest, ShortcutCaptureSwapsWithinAGroupAndIgnoresModifiers) {
    PosShortcutKeys keys(database.settings());
    int backs = 0;
    auto page = shown(std::make_unique<PosShortcutPage>(keys, [&backs] { ++backs; }));
    // Starts a capture the way a user does, by clicking the action's row. The page is then
    // settled, so that the next key press meets the capturing state.
    const auto capture = [&](const char* action) {
        page->findChild<QPushButton*>(QStringLiteral("shortcut_") + QLatin1String(action))->click();
        settle();
    };
    // No capture: the key is not the page's.
    QTest::keyClick(page.get(), Qt::Key_F5);
    EXPECT_EQ(keyOf(*page, "search"), "F2");

    capture("qty");
    EXPECT_EQ(keyOf(*page, "qty"), "Press a key");
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("shortcut_instruction"))->text(), "Press a key for Quantity");
    QTest::keyClick(page.get(), Qt::Key_Shift);
    EXPECT_EQ(keyOf(*page, "qty"), "Press a key");  // a modifier alone is no key
    // F2 belongs to search, in the same group as qty. The two trade places: qty goes from F3 to F2
    // and search takes the F3 that qty gave up.
    QTest::keyClick(page.get(), Qt::Key_F2);
    EXPECT_EQ(keyOf(*page, "qty"), "F2");
    EXPECT_EQ(keyOf(*page, "search"), "F3");  // the two Bill keys swapped

    // Cash starts at F2 and takes F3, which search now holds in the other group. Nothing is
    // swapped across groups, so F3 ends up on both.
    capture("cash");
    QTest::keyClick(page.get(), Qt::Key_F3);
    EXPECT_EQ(keyOf(*page, "cash"), "F3");
    EXPECT_EQ(keyOf(*page, "search"), "F3");  // the Bill group keeps its key
    EXPECT_EQ(keyOf(*page, "phonePay"), "F4");

    capture("print");
    // The keypad's Enter is a key code of its own in Qt and carries the keypad modifier; it must
    // be accepted and shown as plain Enter.
    QTest::keyClick(page.get(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(keyOf(*page, "print"), "Enter");
    capture("hold");
    QTest::keyClick(page.get(), Qt::Key_K);
    EXPECT_EQ(keyOf(*page, "hold"), "K");
    // A second object over the same settings reads the key back, which shows that it went to
    // storage and not just into the page's copy.
    EXPECT_EQ(PosShortcutKeys(database.settings()).labelFor(PosShortcutAction::hold), "K");  // stored

    // This capture is left open on purpose: the reset below has to end it as well as restore the
    // keys.
    capture("clear");
    test::saveScreenPng(*page, QStringLiteral("printer_screens"), QStringLiteral("shortcuts_capture_1440x900"));
    test::saveScreenPng(*page, QStringLiteral("printer_screens"), QStringLiteral("shortcuts_capture_1280x800"),
                        {1280, 800});
    page->findChild<QPushButton*>(QStringLiteral("shortcut_reset"))->click();
    settle();
    EXPECT_EQ(page->capturing(), std::nullopt);
    EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("shortcut_cancel"))->isVisible());
    // F2, F4, F6, F8, F12 and Esc each appear twice, once in either group. The table covers
    // actions the test never changed too, so a reset that spoils one of them is caught.
    const struct {
        const char* action;
        const char* key;
    } defaults[] = {{"search", "F2"}, {"qty", "F3"}, {"hold", "F4"}, {"clear", "F6"}, {"checkout", "F8"},
                    {"charge", "F12"}, {"print", "F9"}, {"clearSearch", "Esc"}, {"cash", "F2"}, {"phonePay", "F4"},
                    {"card", "F6"}, {"payLater", "F8"}, {"saveBill", "F12"}, {"back", "Esc"}};
    // The action's name is added to the failure text, since the loop would otherwise not tell
    // which row was wrong.
    for (const auto& d : defaults) EXPECT_EQ(keyOf(*page, d.action), QString::fromLatin1(d.key)) << d.action;
}

TEST_F(LookPagesTest, TappingASchemeRestylesThePageAndTheCurrentOneWritesNothing) {
    AppColorThemeSettings::hydrate();
    auto page = shown(std::make_unique<AppColorPage>([] {}));
    // Taken after the page is up, so that only what the two taps add is counted.
    const std::size_t frames = StowboxDatabase::settingsBox().length();
    // Navy is the scheme already in use, so this tap must leave the box alone. The forest tap then
    // accounts for the one step in length checked below.
    qobject_cast<QAbstractButton*>(page->findChild<QWidget*>(QStringLiteral("app_color_navy")))->click();
    qobject_cast<QAbstractButton*>(page->findChild<QWidget*>(QStringLiteral("app_color_forest")))->click();
    settle();
    EXPECT_EQ(AppColorThemeSettings::current(), AppColorSchemeId::forest);
    EXPECT_EQ(StowboxDatabase::settingsBox().get(stowbox::Key("app_color_scheme_v1"))->as<std::string>(), "forest");
    EXPECT_EQ(StowboxDatabase::settingsBox().length(), frames + 1);
    for (int i = 0; i < AppColorSchemeId::kCount; ++i) {
        const AppColorSchemeId scheme(static_cast<AppColorSchemeId::Value>(i));
        AppColorThemeSettings::setScheme(scheme);
        auto* preview = page->findChild<ColorPreviewCard*>();
        // The preview moves after a scheme change. Waiting for it to stop, for at most five
        // seconds, keeps the picture from being taken halfway.
        ASSERT_TRUE(QTest::qWaitFor([preview] { return !preview->isMoving(); }, 5'000));
        settle();
        test::saveScreenPng(*page, QStringLiteral("printer_screens"), QStringLiteral("color_") + scheme.id());
    }
    test::saveScreenPng(*page, QStringLiteral("printer_screens"), QStringLiteral("color_forest_1280x800"), {1280, 800});
}

TEST_F(LookPagesTest, TappingHindiTurnsThePageToHindiAndMarksTheUsersChoice) {
    AppLanguageSettings::hydrate();
    auto page = shown(std::make_unique<AppLanguagePage>([] {}));
    // English is already current, so the language does not change here; the tap must still count
    // as the user's own choice.
    qobject_cast<QAbstractButton*>(page->findChild<QWidget*>(QStringLiteral("app_language_en")))->click();
    EXPECT_TRUE(AppLanguageSettings::userChose());  // English was shown, now it is chosen
    qobject_cast<QAbstractButton*>(page->findChild<QWidget*>(QStringLiteral("app_language_hi")))->click();
    settle();
    EXPECT_EQ(AppLanguageSettings::current(), AppLang::hi);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("app_language_lines"))->text().split('\n').first(),
              t(QStringLiteral("Menus, buttons, and bills use this language.")));
    // Guards the check above: if the Hindi text were missing and t() gave back the English, both
    // sides there would be equal and the test would pass untranslated.
    EXPECT_NE(t(QStringLiteral("Menus, buttons, and bills use this language.")),
              "Menus, buttons, and bills use this language.");
    QStringList own;
    for (QLabel* label : page->findChildren<QLabel*>(QStringLiteral("languageOwnName"))) own << label->text();
    // The names stay in their own scripts while the page is in Hindi, so a reader can find their
    // language from any other.
    EXPECT_EQ(own, (QStringList{"English", "हिन्दी", "मराठी"}));
    test::saveScreenPng(*page, QStringLiteral("printer_screens"), QStringLiteral("language_hi_1440x900"));
    test::saveScreenPng(*page, QStringLiteral("printer_screens"), QStringLiteral("language_hi_1280x800"), {1280, 800});
}

// Opens and closes the about dialog, then leaves by the back arrow, and compares the box's length
// before and after.
TEST_F(LookPagesTest, TheSoundBoxPageExplainsItselfAndStoresNothing) {
    const std::size_t frames = StowboxDatabase::settingsBox().length();
    int leaves = 0;
    auto page = shown(std::make_unique<SoundBoxPage>([&leaves] { ++leaves; }));
    page->showAbout();
    settle();
    auto* about = page->findChild<QDialog*>(QStringLiteral("soundBoxAbout"));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), "About Sound Box");
    about->findChild<QPushButton*>(QStringLiteral("soundBoxAboutClose"))->click();
    qobject_cast<QAbstractButton*>(page->findChild<QWidget*>(QStringLiteral("backButton")))->click();
    // One leave for the whole visit: closing the dialog must not count as leaving the page.
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(StowboxDatabase::settingsBox().length(), frames);
    test::saveScreenPng(*page, QStringLiteral("printer_screens"), QStringLiteral("sound_box_1440x900"));
}

}  // namespace
}  // namespace morvane
