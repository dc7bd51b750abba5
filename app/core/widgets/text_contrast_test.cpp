// Every text the theme and the shared components draw reads at 4.5:1 on what it is drawn on, under
// all eight schemes: worked out from the generated style sheet, the palette and the looks the
// painted components draw with. Disabled controls are left out, as inactive controls are by the
// usual contrast rule; lines and bars that carry no text too.
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

#include "core/theme/app_color_theme_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_style_sheet.h"
#include "core/theme/app_text_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/contrast.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/pos_toast_style.h"
#include "core/widgets/stock_badge.h"

namespace morvane {
namespace {

using C = AppFixedColors;

struct StyleRule {
    QString selector;
    QMap<QString, QString> declarations;
};

// The sheet as rules, one per selector of each selector list.
QList<StyleRule> rulesOf(const QString& sheet) {
    QList<StyleRule> rules;
    for (const QString& block : sheet.split(u'}', Qt::SkipEmptyParts)) {
        const qsizetype open = block.indexOf(u'{');
        if (open < 0) continue;
        QMap<QString, QString> declarations;
        for (const QString& declaration : block.mid(open + 1).split(u';', Qt::SkipEmptyParts)) {
            const qsizetype colon = declaration.indexOf(u':');
            if (colon > 0) declarations.insert(declaration.left(colon).trimmed(), declaration.mid(colon + 1).trimmed());
        }
        for (const QString& selector : block.left(open).split(u',', Qt::SkipEmptyParts))
            rules.append({selector.simplified(), declarations});
    }
    return rules;
}

// "rgba(30, 75, 107, 255)" as the sheet writes colours; none for "transparent" or anything else.
std::optional<QColor> colorOf(const QString& value) {
    static const QRegularExpression rgba(QStringLiteral(R"(^rgba\((\d+), (\d+), (\d+), (\d+)\)$)"));
    const QRegularExpressionMatch match = rgba.match(value);
    if (!match.hasMatch()) return std::nullopt;
    return QColor(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                  match.captured(4).toInt());
}

// Text without a background of its own lies on a card or on the page.
const QList<QColor> kSurfaces = {C::color(C::kSurface), C::color(C::kPageBackground)};

// Parts of widgets that draw no text.
bool drawsNoText(const QString& selector) {
    return selector.contains(QLatin1String(":disabled")) || selector.contains(QLatin1String("frameShape")) ||
           selector.contains(QLatin1String("::chunk")) || selector.contains(QLatin1String("::drop-down")) ||
           selector.startsWith(QLatin1String("QProgressBar"));
}

class TextContrastTest : public ::testing::Test {
protected:
    void TearDown() override { AppColorThemeSettings::listenable().setValue(AppColorSchemeId::navy); }

    // Runs `check` under each scheme, with the scheme's name in any failure.
    template <class Check>
    void underEveryScheme(Check check) {
        for (int i = 0; i < AppColorSchemeId::kCount; ++i) {
            const AppColorSchemeId scheme(static_cast<AppColorSchemeId::Value>(i));
            SCOPED_TRACE(scheme.id().toStdString());
            AppColorThemeSettings::listenable().setValue(scheme);
            check();
        }
    }

    static void expectReadable(const char* what, const QColor& text, const QColor& background) {
        EXPECT_GE(contrastRatio(text, over(background, C::color(C::kSurface))), kReadableContrast)
            << what << ": " << text.name().toStdString() << " on " << background.name().toStdString();
    }
};

TEST_F(TextContrastTest, EveryTextOfTheStyleSheetReads) {
    underEveryScheme([] {
        const QList<StyleRule> rules = rulesOf(appStyleSheet(AppColorThemeSettings::accent()));
        const auto backgroundOf = [&rules](const QString& selector) -> std::optional<QColor> {
            for (const StyleRule& rule : rules)
                if (rule.selector == selector && rule.declarations.contains(QStringLiteral("background")))
                    return colorOf(rule.declarations.value(QStringLiteral("background")));
            return std::nullopt;
        };
        // A label inside a primary button lies on what a raised push button is filled with.
        const QMap<QString, QString> drawnInside = {
            {QStringLiteral("QPushButton#primaryButton QLabel"), QStringLiteral("QPushButton[flat=\"false\"]")}};

        int checked = 0;
        for (const StyleRule& rule : rules) {
            if (drawsNoText(rule.selector)) continue;
            const std::string what = rule.selector.toStdString();
            const std::optional<QColor> own = backgroundOf(rule.selector);
            const std::optional<QColor> background =
                drawnInside.contains(rule.selector) ? backgroundOf(drawnInside.value(rule.selector)) : own;
            // A background without a colour of its own shows the palette's text.
            const QString text = rule.declarations.value(QStringLiteral("color"));
            const QColor color = text.isEmpty() ? AppTheme::colorScheme().color(QPalette::WindowText)
                                                : colorOf(text).value_or(QColor());
            if (text.isEmpty() && !own) continue;
            ASSERT_TRUE(color.isValid()) << what;
            for (const QColor& under : background ? QList<QColor>{*background} : kSurfaces)
                expectReadable(what.c_str(), color, under);
            if (const QString selection = rule.declarations.value(QStringLiteral("selection-color")); !selection.isEmpty())
                expectReadable(what.c_str(), *colorOf(selection),
                               *colorOf(rule.declarations.value(QStringLiteral("selection-background-color"))));
            ++checked;
        }
        EXPECT_GE(checked, 12);
    });
}

TEST_F(TextContrastTest, EveryTextOfThePaletteReads) {
    underEveryScheme([] {
        const QPalette palette = AppTheme::colorScheme();
        const struct {
            const char* name;
            QPalette::ColorRole text;
            QPalette::ColorRole background;
        } pairs[] = {{"window text", QPalette::WindowText, QPalette::Window},
                     {"text", QPalette::Text, QPalette::Base},
                     {"hint", QPalette::PlaceholderText, QPalette::Base},
                     {"button text", QPalette::ButtonText, QPalette::Button},
                     {"selected text", QPalette::HighlightedText, QPalette::Highlight},
                     {"tooltip", QPalette::ToolTipText, QPalette::ToolTipBase},
                     {"link", QPalette::Link, QPalette::Base},
                     {"link on the page", QPalette::Link, QPalette::Window},
                     {"visited link", QPalette::LinkVisited, QPalette::Base}};
        for (const auto& pair : pairs)
            expectReadable(pair.name, palette.color(QPalette::Active, pair.text),
                           palette.color(QPalette::Active, pair.background));
    });
}

TEST_F(TextContrastTest, EveryTextOfThePaintedComponentsReads) {
    underEveryScheme([] {
        const AppTextColors text = AppPalette::text();
        expectReadable("on the accent", text.onPrimary, AppPalette::primary());
        for (const QColor& under : {C::color(C::kSurface), C::color(C::kPageBackground), AppPalette::primarySoft()})
            expectReadable("accent text", text.primary, under);
        expectReadable("picture tile label", text.primaryOnSoft, AppPalette::primarySoft());

        for (const auto& [stock, reorder] : {std::pair{10.0, 0}, {5.0, 0}, {0.0, 0}}) {
            const StockBadgeLook badge = StockBadge::lookFor(stock, reorder, QStringLiteral("pcs"));
            expectReadable(badge.text.toUtf8().constData(), badge.foreground, badge.background);
        }
        for (ToastType type : {ToastType::success, ToastType::error, ToastType::warning, ToastType::info})
            expectReadable("toast title", PosToastStyle::of(type).titleColor(), C::color(C::kSurface));
        for (bool selected : {false, true}) {
            const AppSelectChipLook chip = AppSelectChip::lookFor(selected, AppPalette::primary());
            expectReadable(selected ? "selected chip" : "chip", chip.label, chip.fill);
        }
    });
}

TEST(ReadableOnTest, KeepsAColourThatReadsAndMovesOneThatDoesNotJustFarEnough) {
    const QColor navy(0xFF1E4B6B);
    EXPECT_EQ(readableOn(navy, Qt::white), navy);

    const QColor saffron(0xFFF57C00);
    const QColor onWhite = readableOn(saffron, Qt::white);
    EXPECT_GE(contrastRatio(onWhite, Qt::white), kReadableContrast);
    EXPECT_LT(contrastRatio(onWhite, Qt::white), kReadableContrast + 0.5);  // no further than needed
    EXPECT_GT(onWhite.red(), onWhite.blue());                                  // still an orange

    // White on saffron does not read; the ink does.
    EXPECT_GE(contrastRatio(readableOn(Qt::white, saffron), saffron), kReadableContrast);
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
}

}  // namespace
}  // namespace morvane
