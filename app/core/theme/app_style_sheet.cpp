#include "core/theme/app_style_sheet.h"

#include <QList>

#include <utility>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_text_colors.h"
#include "core/theme/contrast.h"

namespace morvane {
namespace {

QColor withAlpha(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

// Placeholders are "@name"; longer names come first so "@primarySoft" is not read as "@primary".
// Every rule names the class or object it styles. A push button is filled with the accent only
// when it is raised; a flat one is a text button, so rows, links and the parts of a field that
// are made of flat buttons never pick up the accent as a block behind dark text. A styled
// drop-down loses the platform's arrow, so a choice names its own or it reads as a text field.
constexpr const char* kTemplate = R"(
QPushButton { border: none; border-radius: 12px; font-weight: 700; }
QPushButton[flat="false"] { background: @primary; color: @onPrimary; padding: 16px 24px; }
QPushButton[flat="false"]:disabled { background: @primaryDisabled; }
QPushButton[flat="true"], QPushButton[buttonStyle="text"] {
    background: transparent; color: @primaryText; padding: 8px 12px;
}
QPushButton[buttonStyle="outlined"] {
    background: transparent; color: @primaryText; border: 1px solid @border; padding: 12px 24px;
}
QPushButton[flat="true"]:disabled, QPushButton[buttonStyle="outlined"]:disabled,
QPushButton[buttonStyle="text"]:disabled { color: @hint; }
QPushButton#primaryButton { border-radius: 16px; padding: 0 16px; }
QPushButton#primaryButton QLabel { color: @onPrimary; font-weight: 700; }
QPushButton#cancelActionButton { border-radius: 14px; }
QPushButton#confirmDestructiveButton { background: @error; color: @onError; border-radius: 16px; padding: 0 16px; }
QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox {
    background: @surface; color: @text; border: 1px solid @border; border-radius: 12px; padding: 15px;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus, QComboBox:focus {
    border: 2px solid @primary; padding: 14px;
}
QLineEdit[error="true"], QLineEdit[error="true"]:focus { border: 2px solid @error; padding: 14px; }
QLineEdit[dense="true"] { padding: 7px 11px; }
QLineEdit[dense="true"]:focus { padding: 6px 10px; }
QComboBox::drop-down { border: none; width: 28px; }
QComboBox::down-arrow { image: url(:/assets/theme/chevron_down.svg); width: 14px; height: 14px; }
QComboBox QAbstractItemView {
    background: @surface; color: @text; border: 1px solid @border;
    selection-background-color: @primarySoft; selection-color: @primaryOnSoft;
}
QMenu { background: @surface; color: @text; border: 1px solid @border; }
QMenu::item:selected { background: @primarySoft; color: @primaryOnSoft; }
QToolTip { background: @text; color: @surface; border: none; border-radius: 8px; padding: 4px 8px; font-size: 12px; }
QProgressBar { background: @border; border: none; border-radius: 2px; }
QProgressBar::chunk { background: @primary; border-radius: 2px; }
QDialog { background: @surface; }
QFrame[frameShape="4"], QFrame[frameShape="5"] { color: @border; }
QLabel#appBarTitle { color: @text; font-size: 18px; font-weight: 700; }
)";

}  // namespace

QString styleColor(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QString styleColor(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return styleColor(color);
}

QString appStyleSheet(const AppAccentColors& accent) {
    using C = AppFixedColors;
    const AppTextColors text = AppTextColors::of(accent);
    const QList<std::pair<const char*, QColor>> colors = {
        {"@primaryDisabled", withAlpha(accent.primary, 0.5)},
        {"@primaryOnSoft", text.primaryOnSoft},
        {"@primarySoft", accent.primarySoft},
        {"@primaryText", text.primary},
        {"@primary", accent.primary},
        {"@onPrimary", text.onPrimary},
        {"@onError", readableOn(C::color(C::kSurface), C::color(C::kError))},
        {"@surface", C::color(C::kSurface)},
        {"@border", C::color(C::kBorder)},
        {"@hint", text.hint},
        {"@error", C::color(C::kError)},
        {"@text", C::color(C::kText)},
    };
    QString sheet = QString::fromLatin1(kTemplate);
    for (const auto& [name, color] : colors) sheet.replace(QLatin1String(name), styleColor(color));
    return sheet;
}

}  // namespace morvane
