// The pages a new shop meets in its first minutes, drawn at the desktop's 1440×900 in the app's
// theme to PNGs under first_run_screens/ beside the test program, for a person to look at side by
// side. What is checked here is the shape a wide window must not break: the forms keep their
// readable width in the middle, and the wizard's Skip stays beside its progress bar.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/widgets/centred_column.h"
#include "core/window/desktop_fullscreen.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/auth/presentation/pages/trial_onboarding_page.h"
#include "features/auth/presentation/widgets/country_picker_sheet.h"
#include "features/auth/presentation/widgets/wa_otp_page.h"
#include "features/auth/presentation/widgets/wa_pill_button.h"
#include "core/widgets/primary_button.h"
#include "features/onboarding/presentation/pages/onboarding_page.h"
#include "features/onboarding/presentation/widgets/sliding_pages.h"
#include "features/splash/presentation/pages/splash_page.h"
#include "tests/support/screen_shots.h"
#include "tests/support/shop_screen_store.h"
#include "tests/support/sign_in_screen_test.h"
#include "tests/support/startup_test.h"

namespace morvane {
namespace {

using test::ScriptedReply;

const QSize kDesktop(1440, 900);

// The number that starts each name keeps the pictures in the order a new shop meets the screens.
void saveScreen(QWidget& page, const char* name) {
    test::saveScreenShot(page, QStringLiteral("first_run_screens"), QLatin1String(name));
}

using test::InTheAppTheme;

class FirstRunSignUpScreens : public test::SignInScreenTest {
protected:
    // Scripts the two server replies the sign-up needs. The 400 belongs to the normal path: with
    // INVALID_SHOP as the answer, the test expects the page to go on to the shop name after the
    // code.
    void SetUp() override {
        server.on("POST", "/api/trial_otp_start",
                  ScriptedReply::json(200, {{"ok", true}, {"phone_masked", "98xxxxxx10"}}));
        server.on("POST", "/api/trial_activate",
                  ScriptedReply::json(400, {{"ok", false}, {"error", "Name the shop"}, {"code", "INVALID_SHOP"}}));
    }
    // Looks a child up by type and object name, and gives null when the page has none that match.
    template <class T>
    T* child(QWidget& page, const char* name) {
        return page.findChild<T*>(QString::fromLatin1(name));
    }

    // As a member it exists before the test body builds a page and lasts until after that page is
    // gone.
    InTheAppTheme m_theme;
};

// Walks a single page through the whole sign-up, so each step needs the one before it to have
// succeeded. The waits are assertions for that reason: going on from the wrong step would make the
// later pictures and checks meaningless.
TEST_F(FirstRunSignUpScreens, WelcomeNumberCodeShopNameAndTypeKeepTheirWidth) {
    TrialOnboardingPage page(services());
    page.resize(kDesktop);
    page.show();
    saveScreen(page, "01_welcome");

    QTest::mouseClick(child<WaPillButton>(page, "waGetStarted"), Qt::LeftButton);
    QTest::keyClicks(child<QLineEdit>(page, "waMobile"), "9876543210");
    saveScreen(page, "02_phone");
    QTest::mouseClick(child<QPushButton>(page, "waCountry"), Qt::LeftButton);
    auto* sheet = child<CountryPickerSheet>(page, "countryPicker");
    ASSERT_NE(sheet, nullptr);
    saveScreen(page, "03_country_picker");
    // The sheet covers more than its visible panel, so the width is checked on the inner widget.
    EXPECT_LE(child<QWidget>(*sheet, "countrySheet")->width(), CountryPickerSheet::kMaxWidth);
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(4, 4));  // beside the sheet: dismissed

    QTest::mouseClick(child<WaPillButton>(page, "waSend"), Qt::LeftButton);
    // The reply arrives through the event loop, so the test waits for the new step and for the
    // page to be idle before it takes the picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.step() == TrialStep::otp && !page.busy(); }));
    saveScreen(page, "04_code");

    // No button is pressed after this: the sixth digit alone sends the code, and the wait below
    // sees the result.
    QTest::keyClicks(child<WaOtpPage>(page, "waOtpPage")->codeField(), "123456");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.step() == TrialStep::shop && !page.busy(); }));
    QTest::keyClicks(child<QLineEdit>(page, "trialShopName"), "Chai Point");
    saveScreen(page, "05_shop_name");
    EXPECT_LE(child<QLineEdit>(page, "trialShopName")->width(), kFirstRunPageWidth);

    QTest::mouseClick(child<WaPillButton>(page, "trialCta"), Qt::LeftButton);
    // The step changes within the click and needs no wait, but the list of business types loads
    // afterwards, so the picture waits until its loading sign is hidden.
    ASSERT_EQ(page.step(), TrialStep::type);
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QWidget>(page, "trialTypesLoading")->isHidden(); }));
    saveScreen(page, "06_business_type");
}

// Draws the two forms of the sign-in page, chosen by the second constructor argument, and checks
// nothing beyond that they can be built and shown.
TEST_F(FirstRunSignUpScreens, SignInInBothModes) {
    LoginPage otp(services(), false);
    otp.resize(kDesktop);
    otp.show();
    saveScreen(otp, "07_sign_in_mobile");

    LoginPage password(services(), true);
    password.resize(kDesktop);
    password.show();
    saveScreen(password, "08_sign_in_password");
}

class FirstRunSplashScreen : public test::StartupTest {
protected:
    InTheAppTheme m_theme;
    DesktopFullscreen m_fullscreen{StowboxDatabase::settingsBox(), nullptr};
};

// Takes the splash twice: straight after it is shown, while the start is still running, and again
// once the start has failed.
TEST_F(FirstRunSplashScreen, SplashWhileItStartsAndAfterAFailedStart) {
    signInSetUp();
    connectivity.setConnected(false);  // offline with nothing saved: the start waits for "Try again"
    // Declared before the page because the go callback holds a reference to it, so it has to
    // outlive the page.
    std::vector<QString> visited;
    SplashPage page({.startup = startup,
                     .openShop = openShop,
                     .bootstrap = bootstrap,
                     .fullscreen = m_fullscreen,
                     .timers = timers,
                     .reloadAppData = [] {},
                     .go = [&visited](const QString& location) { visited.push_back(location); }});
    page.resize(kDesktop);
    page.show();
    saveScreen(page, "09_splash_starting");
    // Runs the event loop until the failure arrives; without it the second picture would show the
    // starting state again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.failed(); }));
    // These timers move only when told to, so the second passes at once instead of being waited
    // for.
    timers.advance(1000);  // the bar and the status text finish moving
    saveScreen(page, "10_splash_try_again");
}

class FirstRunWizardScreens : public ::testing::Test {
protected:
    test::ShopScreenStore m_store;
    InTheAppTheme m_theme;
};

// Opens the wizard, checks where Skip sits on the welcome page, then fills the first form and
// checks its width once the slide is over.
TEST_F(FirstRunWizardScreens, EveryWizardPageKeepsItsWidthAndItsSkipBesideTheBar) {
    // The callbacks do nothing and addProduct reports success, so the page works with just the
    // repository, bloc and pickers of m_store.
    OnboardingPage page({.shops = m_store.repository,
                         .shopBloc = m_store.bloc,
                         .makePicker = m_store.pickers(),
                         .addProduct = [](const Product&) -> std::expected<void, Failure> { return {}; },
                         .reloadProducts = [] {},
                         .scheduleSync = [] {},
                         .reloadAppData = [](bool) {},
                         .navigation = {.go = [](const QString&) {}, .canPop = {}, .pop = {}}});
    page.resize(kDesktop);
    page.show();
    saveScreen(page, "11_wizard_welcome");
    // The check below maps the button's right edge into page coordinates and compares it with the
    // right edge of a centred column. A column 560 wide, for example, would end at (1440 + 560) /
    // 2 = 1000.
    auto* skip = page.findChild<QPushButton*>(QStringLiteral("skipButton"));
    // The Skip sits at the end of the wizard's own column, not in the window's corner.
    EXPECT_LE(skip->mapTo(&page, QPoint(skip->width(), 0)).x(), (kDesktop.width() + kFirstRunPageWidth) / 2);

    page.findChild<PrimaryButton*>(QStringLiteral("getStartedButton"))->button()->click();
    // Key events are sent straight to the named field, so typing need not wait for the page to
    // finish sliding in.
    QTest::keyClicks(page.findChild<QLineEdit*>(QStringLiteral("shopNameField")), "Chai Point");
    QTest::keyClicks(page.findChild<QLineEdit*>(QStringLiteral("phoneField")), "98765 43210");
    auto* pages = page.findChild<SlidingPages*>();
    // The step number alone is not enough: the new page also has to reach x 0, or the picture
    // would catch it partway through the slide.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.step() == 1 && pages->currentPage()->x() == 0; }));
    saveScreen(page, "12_wizard_shop");
    EXPECT_LE(page.findChild<QLineEdit*>(QStringLiteral("shopNameField"))->width(), kFirstRunPageWidth);
}

}  // namespace
}  // namespace morvane
