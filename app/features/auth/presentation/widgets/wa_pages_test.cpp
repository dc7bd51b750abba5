// The entry pages as their inputs draw them: the grouped number field, the resend link, nothing
// reacting while busy, and the theme's button colour kept off the parts that are no buttons.
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "core/theme/app_color_theme_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/contrast.h"
#include "core/theme/live_app_theme.h"
#include "core/widgets/otp_digit_boxes.h"
#include "features/auth/presentation/widgets/country_picker_sheet.h"
#include "features/auth/presentation/widgets/wa_number_field.h"
#include "features/auth/presentation/widgets/wa_otp_page.h"
#include "features/auth/presentation/widgets/wa_phone_page.h"
#include "features/auth/presentation/widgets/wa_pill_button.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

// Drives the real widgets with simulated keys and clicks and checks what they show and which
// callbacks ran. Parts without an accessor are found by object name, so renaming "waBack",
// "waResend", "waCountry" or "waSend" in the pages breaks these tests. Callbacks are lambdas that
// count into local variables, and each busy case is followed by the same gestures when idle, to
// prove they can work at all. The last test paints widgets under several colour schemes and
// measures their pixels, using a fixture that restores the application's look afterwards.
TEST(WaNumberField, APasteIntoTheGroupedFieldKeepsTenDigitsWithTheCursorAtTheEnd) {
    WaNumberField number({});
    number.setCountry("🇮🇳", "+91", true);
    // Twelve digits go in with hyphens between them. The first ten stay, and with the blank they
    // make 11 characters, hence the cursor at 11.
    number.field()->insert("98-765-43210-99");
    EXPECT_EQ(number.field()->text(), "98765 43210");
    EXPECT_EQ(number.field()->cursorPosition(), 11);
    // An eleventh digit typed at the end is dropped by the regrouping, so the text does not
    // change.
    QTest::keyClicks(number.field(), "7");
    EXPECT_EQ(number.field()->text(), "98765 43210");
}

TEST(WaNumberField, WithoutGroupingBlanksStayAndTwelveCharactersAreTheMost) {
    WaNumberField number({});
    number.setCountry("🇬🇧", "+44", false);
    // The hyphen is refused. "77", a blank, "00900123" and a blank already make twelve characters,
    // so "456" finds no room.
    QTest::keyClicks(number.field(), "77 0090-0123 456");
    EXPECT_EQ(number.field()->text(), "77 00900123 ");
    EXPECT_EQ(number.field()->text().size(), 12);
}

TEST(WaOtpPage, TheResendLinkCountsDownInMinutesAndSeconds) {
    // Covers a value over a minute, padded seconds, the last second and the switch to the plain
    // link at 0.
    EXPECT_EQ(resendLinkText(75), "Resend in 01:15");
    EXPECT_EQ(resendLinkText(5), "Resend in 00:05");
    EXPECT_EQ(resendLinkText(1), "Resend in 00:01");
    EXPECT_EQ(resendLinkText(0), "Resend");
}

TEST(WaOtpPage, TheLinkResendsOnlyAtZeroAndNothingReactsWhileBusy) {
    int backs = 0, resends = 0;
    QStringList verified;
    WaOtpPage page({.back = [&] { ++backs; },
                    .verify = [&](const QString& code) { verified.append(code); },
                    .resend = [&] { ++resends; }});
    page.show();
    auto* resend = page.findChild<QPushButton*>("waResend");
    auto* back = page.findChild<QToolButton*>("waBack");

    // Not busy here, so the countdown alone has to stop the click.
    page.setInputs({.phoneLabel = "+91 98765 43210", .resendSeconds = 5});
    QTest::mouseClick(resend, Qt::LeftButton);
    EXPECT_EQ(resends, 0);

    // The countdown is over, so now only the busy flag stands in the way.
    page.setInputs({.phoneLabel = "+91 98765 43210", .resendSeconds = 0, .busy = true});
    QTest::mouseClick(resend, Qt::LeftButton);
    QTest::mouseClick(back, Qt::LeftButton);
    QTest::keyClicks(page.codeField(), "123456");
    EXPECT_EQ(resends, 0);
    EXPECT_EQ(backs, 0);
    // The code stays empty because the boxes themselves are disabled; holding back verify alone
    // would have left the digits in the field.
    EXPECT_EQ(page.codeField()->text(), "");

    // Fields left out take their defaults, zero seconds and not busy, so the same three gestures
    // must now get through.
    page.setInputs({.phoneLabel = "+91 98765 43210"});
    QTest::mouseClick(resend, Qt::LeftButton);
    QTest::mouseClick(back, Qt::LeftButton);
    QTest::keyClicks(page.codeField(), "123456");
    // Runs the event loop until the code arrives, so the test does not depend on verify being
    // called within the last key press.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !verified.isEmpty(); }));
    EXPECT_EQ(resends, 1);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(verified, QStringList{"123456"});
}

// Goes through all four ways to act on the page: arrow, country part, button and the Return key in
// the field.
TEST(WaPhonePage, WhileBusyTheBackArrowCountryFieldAndButtonDoNothing) {
    int backs = 0, picks = 0, sends = 0;
    WaPhonePage page({.back = [&] { ++backs; }, .pickCountry = [&] { ++picks; }, .send = [&] { ++sends; }});
    page.show();
    page.setInputs({.flag = "🇮🇳", .dialPrefix = "+91", .busy = true});
    QTest::mouseClick(page.findChild<QToolButton*>("waBack"), Qt::LeftButton);
    QTest::mouseClick(page.findChild<QPushButton*>("waCountry"), Qt::LeftButton);
    QTest::mouseClick(page.findChild<WaPillButton*>("waSend"), Qt::LeftButton);
    QTest::keyClick(page.mobileField(), Qt::Key_Return);
    EXPECT_FALSE(page.mobileField()->isEnabled());
    EXPECT_EQ(backs + picks + sends, 0);

    page.setInputs({.flag = "🇮🇳", .dialPrefix = "+91"});
    QTest::mouseClick(page.findChild<QToolButton*>("waBack"), Qt::LeftButton);
    QTest::mouseClick(page.findChild<QPushButton*>("waCountry"), Qt::LeftButton);
    QTest::mouseClick(page.findChild<WaPillButton*>("waSend"), Qt::LeftButton);
    QTest::keyClick(page.mobileField(), Qt::Key_Return);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(picks, 1);
    // Two sends: one from the button and one from Return, which share the same action.
    EXPECT_EQ(sends, 2);
}

// Saves and restores the look of the whole application, which scheme, style sheet, palette and
// font belong to. Without that, tests run later in the same process would inherit the theme set
// here.
class WaPagesInTheTheme : public ::testing::Test {
protected:
    void TearDown() override {
        // The scheme goes back first, while m_theme still exists, so anything that follows this
        // change is overwritten by the three resets below.
        AppColorThemeSettings::listenable().setValue(AppColorSchemeId::navy);
        qApp->setStyleSheet(QString());
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }

    // The colour most of the widget shows on screen: its background, not its text.
    static QColor backgroundOf(QWidget* widget) {
        // Grabs from the window rather than the widget, so a transparent widget comes with
        // whatever its parents paint behind it.
        QWidget* window = widget->window();
        const QImage image = window->grab(QRect(widget->mapTo(window, QPoint()), widget->size())).toImage();
        QHash<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
        // A colour not in the table counts as 0, so the first one looked at replaces this start
        // value. With 900 white pixels and 100 dark ones, white wins; the method relies on text
        // covering less than its background.
        QRgb most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(most)) most = it.key();
        return QColor::fromRgb(most);
    }
    static bool inkReadsOn(const QColor& background) {
        return contrastRatio(AppFixedColors::color(AppFixedColors::kText), background) >= kReadableContrast;
    }

    // Members are built in this order, so palette and font are copied before m_theme is built on
    // the application.
    const QPalette m_palette = QApplication::palette();
    const QFont m_font = QApplication::font();
    test::TempShopDatabase m_database;
    LiveAppTheme m_theme{*qApp};
};

// The rows, the resend link and the flag are flat buttons; the theme's filled buttons drew the
// accent behind their dark text.
TEST_F(WaPagesInTheTheme, RowsLinksAndTheFlagAreNotDrawnOnTheButtonColour) {
    // A dark text may happen to read on one accent, so several schemes are tried; the trace names
    // the failing one.
    for (AppColorSchemeId scheme : {AppColorSchemeId::navy, AppColorSchemeId::saffron, AppColorSchemeId::forest}) {
        SCOPED_TRACE(scheme.id().toStdString());
        AppColorThemeSettings::setScheme(scheme);
        QWidget host;
        host.resize(1440, 900);
        host.show();
        auto* sheet = new CountryPickerSheet(&host, [](std::optional<QString>) {});
        // Lets pending layout and style events run before any pixels are measured.
        QCoreApplication::processEvents();
        auto* india = sheet->findChild<QPushButton*>(QStringLiteral("countryRow_91"));
        // Stops the test here when the row is missing, as the next lines use the pointer.
        ASSERT_NE(india, nullptr);
        EXPECT_TRUE(inkReadsOn(backgroundOf(india)));
        // As wide as the sign-up page, not the window.
        EXPECT_LE(india->parentWidget()->width(), CountryPickerSheet::kMaxWidth);

        WaOtpPage otp({});
        otp.setInputs({.phoneLabel = "+91 98765 43210", .resendSeconds = 29});
        WaPhonePage phone({});
        phone.setInputs({.flag = "🇮🇳", .dialPrefix = "+91"});
        // The casts give both pages one type, which the braced list needs.
        for (QWidget* page : {static_cast<QWidget*>(&otp), static_cast<QWidget*>(&phone)}) {
            page->resize(480, 900);
            page->show();
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(inkReadsOn(backgroundOf(otp.findChild<QPushButton*>("waResend"))));
        EXPECT_TRUE(inkReadsOn(backgroundOf(phone.findChild<QPushButton*>("waCountry"))));
    }
}

}  // namespace
}  // namespace morvane
