/*
 * Builds the fonts and labels the entry pages share, each helper resting on the one before it:
 * waSans makes the font, setWaText applies it, and waCentredText and waErrorText create labels
 * with it.
 */
#include "features/auth/presentation/widgets/wa_style.h"

#include <QLabel>

#include "core/theme/app_fonts.h"

namespace morvane {

QFont waSans(int weight, qreal pixelSize, qreal letterSpacing) {
    QFont font(AppFonts::family(AppTypeface::plusJakartaSans));
    // Qt takes whole pixels only, so 14.5 becomes 15.
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(static_cast<QFont::Weight>(weight));
    if (letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

// Also resets text format and wrapping, so a caller wanting rich text or a single line must set
// that afterwards.
void setWaText(QLabel* label, int weight, qreal pixelSize, QRgb color) {
    label->setFont(waSans(weight, pixelSize));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(palette);
}

QLabel* waCentredText(const QString& text, int weight, qreal pixelSize, QRgb color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    setWaText(label, weight, pixelSize, color);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

QLabel* waErrorText(QWidget* parent) {
    QLabel* label = waCentredText(QString(), 600, 14, WaColors::kError, parent);
    label->setObjectName(QStringLiteral("waError"));
    label->hide();
    return label;
}

void showWaError(QLabel* label, const std::optional<QString>& error) {
    label->setText(error.value_or(QString()));
    // Visibility depends on the value being present, not on its text: an empty string still shows
    // the label.
    label->setVisible(error.has_value());
}

}  // namespace morvane
