/*
 * Measures contrast with the WCAG formula and moves faint text colours until they pass.
 * contrastRatio compares the luminance of two colours; readableOn repeats that measure while mix
 * carries the text toward ink or white in small steps.
 */
#include "core/theme/contrast.h"

#include <cmath>

#include "core/theme/app_fixed_colors.h"

namespace morvane {

namespace {

// Steps of 2 percent; the fiftieth lands on the target colour itself.
constexpr int kSteps = 50;

// Undoes the sRGB encoding of one channel, 0 to 1, as luminance adds up linear light.
double channel(double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& color) {
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// Mixes the encoded values, not linear light; t = 0 gives `from`, t = 1 gives `to`, and the result
// is opaque.
QColor mix(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t));
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor over(const QColor& top, const QColor& bottom) {
    return mix(bottom, QColor(top.red(), top.green(), top.blue()), top.alphaF());
}

QColor readableOn(const QColor& text, const QColor& background) {
    const QColor opaque(text.red(), text.green(), text.blue());
    if (contrastRatio(opaque, background) >= kReadableContrast) return opaque;
    const QColor ink = AppFixedColors::color(AppFixedColors::kText);
    const QColor white(Qt::white);
    // Whichever end contrasts more with the background; a tie goes to the ink.
    const QColor toward = contrastRatio(ink, background) >= contrastRatio(white, background) ? ink : white;
    for (int step = 1; step <= kSteps; ++step) {
        const QColor moved = mix(opaque, toward, static_cast<double>(step) / kSteps);
        if (contrastRatio(moved, background) >= kReadableContrast) return moved;
    }
    // The ink itself is too faint on this background: the strongest of black and white.
    return contrastRatio(Qt::black, background) >= contrastRatio(white, background) ? QColor(Qt::black) : white;
}

}  // namespace morvane
