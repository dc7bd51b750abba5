// The standard button: no action or busy means no press; the spinner's place; the shadow follows
// the scheme.
#include "core/widgets/primary_button.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/theme/app_color_theme_settings.h"
#include "core/theme/live_app_theme.h"
#include "core/widgets/busy_spinner.h"
#include "core/widgets/icon_view.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

TEST(PrimaryButtonTest, ABusyButtonIgnoresPressesEvenWithAnAction) {
    int presses = 0;
    PrimaryButton button(QStringLiteral("Save"), [&presses] { ++presses; });
    button.show();
    QTest::mouseClick(button.button(), Qt::LeftButton);
    EXPECT_EQ(presses, 1);

    // refresh() disables the button while busy, so both a real mouse click and a click() from code
    // are dropped before the action can run.
    button.setBusy(true);
    QTest::mouseClick(button.button(), Qt::LeftButton);
    button.button()->click();
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(button.button()->isEnabled());

    button.setBusy(false);
    button.button()->click();
    EXPECT_EQ(presses, 2);
}

TEST(PrimaryButtonTest, WithoutAnActionTheButtonIsDisabled) {
    // An empty std::function converts to false in refresh(), which disables the button;
    // setOnPressed() runs refresh() again, so the new action counts at once.
    PrimaryButton button(QStringLiteral("Save"), {});
    EXPECT_FALSE(button.button()->isEnabled());
    button.setOnPressed([] {});
    EXPECT_TRUE(button.button()->isEnabled());
}

TEST(PrimaryButtonTest, TheSpinnerTakesTheIconsPlaceWhenThereIsOneElseTheLabels) {
    PrimaryButton button(QStringLiteral("Save"), [] {});
    const auto* label = button.findChild<QLabel*>(QStringLiteral("primaryButtonLabel"));
    const auto* spinner = button.findChild<BusySpinner*>();
    button.setBusy(true);
    // The window is not shown in this test, so isVisible() would be false for each child.
    // isVisibleTo() asks whether the child would show if the button did.
    EXPECT_FALSE(label->isVisibleTo(&button));
    EXPECT_TRUE(spinner->isVisibleTo(&button));

    // Set while busy: setIcon() ends in refresh(), so the new icon starts hidden and the label,
    // hidden until now, comes back beside the spinner.
    button.setIcon(AppIconKind::check);
    const auto* icon = button.findChild<IconView*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(label->isVisibleTo(&button));
    EXPECT_FALSE(icon->isVisibleTo(&button));
    EXPECT_TRUE(spinner->isVisibleTo(&button));

    button.setBusy(false);
    EXPECT_TRUE(icon->isVisibleTo(&button));
    EXPECT_FALSE(spinner->isVisibleTo(&button));
}

TEST(PrimaryButtonTest, TheShadowTakesTheNewSchemesColour) {
    test::TempShopDatabase database;
    // Read before the theme exists, so that the last lines put back what was in force before this
    // test.
    const QPalette palette = QApplication::palette();
    const QFont font = QApplication::font();
    {
        LiveAppTheme theme(*qApp);
        PrimaryButton button(QStringLiteral("Save"), [] {});
        button.show();
        AppColorThemeSettings::setScheme(AppColorSchemeId::copper);
        const auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(button.button()->graphicsEffect());
        ASSERT_NE(shadow, nullptr);
        // The 0.4 matches the opacity refresh() gives the shadow, and both colours go through
        // setAlphaF(), so they can be compared exactly.
        QColor expected(0xFFC2410C);
        expected.setAlphaF(0.4f);
        EXPECT_EQ(shadow->color(), expected);
        AppColorThemeSettings::listenable().setValue(AppColorSchemeId::navy);
    }
    // Style sheet, palette and font belong to the application and outlive this test, so later
    // tests in the same process would inherit them.
    qApp->setStyleSheet(QString());
    QApplication::setPalette(palette);
    QApplication::setFont(font);
}

}  // namespace
}  // namespace morvane
