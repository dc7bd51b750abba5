// The theme: the font each language reads in, the accent it carries, and that a change of scheme
// or language restyles windows that are already open.
#include "core/theme/app_theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QTextLayout>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/theme/app_color_theme_settings.h"
#include "core/theme/app_fonts.h"
#include "core/theme/live_app_theme.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

class AppThemeTest : public ::testing::Test {
protected:
    // Other tests draw with the application's own look.
    void TearDown() override {
        // The settings go back before the look: a theme still listening to them would restyle the
        // application and undo a look restored earlier.
        AppColorThemeSettings::listenable().setValue(AppColorSchemeId::navy);
        AppLanguageSettings::listenable().setValue(AppLang::en);
        qApp->setStyleSheet(QString());
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }

    // Taken while the fixture is constructed, before the test body can touch the application.
    const QPalette m_palette = QApplication::palette();
    const QFont m_font = QApplication::font();

    // A member, so it outlives the test body and is still there while TearDown sets the settings
    // back.
    test::TempShopDatabase m_database;
};

TEST_F(AppThemeTest, DevanagariLanguagesReadInNotoSansUnderEveryScheme) {
    // Walks the schemes by number, which needs their values to run from 0 to kCount - 1 without a
    // gap.
    for (int i = 0; i < AppColorSchemeId::kCount; ++i) {
        const AppColorSchemeId scheme(static_cast<AppColorSchemeId::Value>(i));
        SCOPED_TRACE(scheme.id().toStdString());
        AppColorThemeSettings::setScheme(scheme);
        EXPECT_EQ(AppTheme::themeFor(AppLang::hi).font.family(), "Noto Sans Devanagari");
        EXPECT_EQ(AppTheme::themeFor(AppLang::mr).font.family(), "Noto Sans Devanagari");
        EXPECT_EQ(AppTheme::themeFor(AppLang::en).font.family(), "IBM Plex Sans");
    }
    const QFont body = AppTheme::themeFor(AppLang::en).font;
    EXPECT_EQ(body.pixelSize(), 15);
    EXPECT_EQ(body.weight(), QFont::Medium);
}

TEST_F(AppThemeTest, TheThemeCarriesTheAccentCurrentWhenItIsBuilt) {
    // No scheme is chosen first, so this relies on navy being current when the test starts;
    // TearDown returns to it after each test of the fixture.
    const AppThemeData navy = AppTheme::themeFor(AppLang::en);
    AppColorThemeSettings::setScheme(AppColorSchemeId::wine);
    const AppThemeData wine = AppTheme::themeFor(AppLang::en);

    EXPECT_EQ(navy.palette.color(QPalette::Highlight), QColor(0xFF1E4B6B));
    EXPECT_EQ(wine.palette.color(QPalette::Highlight), QColor(0xFF8B3A4A));
    // The page background is a fixed colour and must not follow the scheme.
    EXPECT_EQ(wine.palette.color(QPalette::Window), QColor(0xFFF8F9FB));
    // 139, 58, 74 is 0x8B, 0x3A, 0x4A, the wine accent at full alpha. The navy accent, 30, 75,
    // 107, must have left the sheet altogether, or some rule would be holding a colour of its own.
    EXPECT_TRUE(wine.styleSheet.contains("rgba(139, 58, 74, 255)"));
    EXPECT_FALSE(wine.styleSheet.contains("rgba(30, 75, 107, 255)"));
    EXPECT_FALSE(wine.styleSheet.contains('@'));  // every placeholder filled
}

TEST_F(AppThemeTest, ASchemeOrLanguageChangeRestylesAnOpenWindow) {
    // Declared before the button, so the theme is already applied when the button is made and its
    // listeners stay until the button is gone.
    LiveAppTheme theme(*qApp);
    QPushButton button(QStringLiteral("Save"));
    button.resize(160, 60);
    button.show();
    // The button is 160 by 60, so at a device pixel ratio of 1 this is its middle. The pixel must
    // show the fill, so a longer label or another size may put a letter there and change the
    // answer.
    const auto centre = [&button] { return button.grab().toImage().pixelColor(80, 30); };
    EXPECT_EQ(centre(), QColor(0xFF1E4B6B));

    // Nothing here applies the theme again; the new colour can only arrive through the listener of
    // LiveAppTheme.
    AppColorThemeSettings::setScheme(AppColorSchemeId::forest);
    EXPECT_EQ(centre(), QColor(0xFF166534));
    EXPECT_EQ(button.font().family(), "IBM Plex Sans");

    AppLanguageSettings::setLanguage(AppLang::hi);
    EXPECT_EQ(button.font().family(), "Noto Sans Devanagari");
}

TEST(AppFontsTest, TheInstalledFontsLoadUnderTheirFamilies) {
    const AppFontLoadReport report = AppFonts::load(AppFontFolders::fromEnvironment());
    EXPECT_TRUE(report.missing.isEmpty()) << report.missing.join(' ').toStdString();
    const QStringList families = QFontDatabase::families();
    for (AppTypeface face :
         {AppTypeface::ibmPlexSans, AppTypeface::notoSansDevanagari, AppTypeface::plusJakartaSans}) {
        // Qt takes family names from inside the font files, so this also checks that
        // AppFonts::family spells them as the files do.
        EXPECT_TRUE(families.contains(AppFonts::family(face))) << AppFonts::family(face).toStdString();
    }
}

// A flag, business-type icons and a name typed with an emoji, in every typeface the screens use:
// each glyph must come from the emoji font, in colour, and none may be the missing-glyph box.
// Without the emoji font on the machine this fails; it does not skip.
TEST(AppFontsTest, FlagsAndIconsDrawInColourInEveryTypeface) {
    AppFonts::ensureLoaded();
    for (AppTypeface face :
         {AppTypeface::ibmPlexSans, AppTypeface::notoSansDevanagari, AppTypeface::plusJakartaSans}) {
        for (const char* text : {"🇮🇳", "🇦🇪", "🛒", "🍽", "☕"}) {
            const QString emoji = QString::fromUtf8(text);
            SCOPED_TRACE(AppFonts::family(face).toStdString() + " " + text);
            // The font asked for is the text typeface, not the emoji font; the emoji glyphs have
            // to come through font fallback, as they do on the screens.
            QFont font(AppFonts::family(face));
            font.setPixelSize(26);
            QTextLayout layout(emoji, font);
            // The layout has no glyph runs until a line has been created between beginLayout and
            // endLayout.
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            // With no runs the loop below would pass without having checked anything.
            ASSERT_FALSE(runs.isEmpty());
            for (const QGlyphRun& run : runs) {
                EXPECT_EQ(run.rawFont().familyName(), AppFonts::kEmojiFamily);
                EXPECT_FALSE(run.glyphIndexes().contains(0u));  // glyph 0 is the box
            }

            // The runs tell which font was chosen; painting the text shows whether its colours
            // really reach the pixels.
            QImage drawn(48, 48, QImage::Format_ARGB32);
            drawn.fill(Qt::white);
            QPainter painter(&drawn);
            painter.setFont(font);
            painter.drawText(drawn.rect(), Qt::AlignCenter, emoji);
            // Painting must be finished before the image's pixels are read.
            painter.end();
            int inked = 0, coloured = 0;
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    const QColor pixel = drawn.pixelColor(x, y);
                    inked += pixel != QColor(Qt::white);
                    // Saturation goes from 0 to 255 and is 0 for white and every grey, so text
                    // drawn in plain black would add to inked but not to coloured.
                    coloured += pixel.hsvSaturation() > 80;
                }
            }
            EXPECT_GT(inked, 200);
            // A flag is all colour; the cart and the plate are mostly grey even in colour.
            const char32_t first = emoji.toUcs4().front();
            // The range holds the regional indicators A to Z, two of which make a flag: 🇮🇳 is
            // 0x1F1EE, 0x1F1F3. They lie beyond 16 bits, hence the UCS-4 text.
            if (first >= 0x1F1E6 && first <= 0x1F1FF) {
                EXPECT_GT(coloured, 200);
            }
        }
    }
}

// A global, because Qt takes the message handler as a plain function pointer, which cannot capture
// a local list.
QStringList g_warnings;
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) g_warnings << text;
}

TEST(AppFontsTest, MissingFilesAreReportedInOneWarning) {
    QTemporaryDir empty;
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    const AppFontLoadReport report = AppFonts::load({empty.path(), empty.path(), empty.path()});
    // Put back before the checks, so an assertion that leaves the test early cannot leave the
    // handler installed.
    qInstallMessageHandler(previous);

    EXPECT_TRUE(report.loaded.isEmpty());
    // Nothing is in the folders, so this is the count of all files load looks for, and it changes
    // when a font file is added or dropped.
    EXPECT_EQ(report.missing.size(), 12);
    // Asserted rather than expected, since front() below needs a list that is not empty.
    ASSERT_EQ(g_warnings.size(), 1);
    EXPECT_TRUE(g_warnings.front().contains("IBMPlexSans-Medium.woff2"));
}

}  // namespace
}  // namespace morvane
