// How well a text reads on what it is drawn on: the contrast ratio of two colours, and the text
// colour moved just far enough to read at 4.5:1.
#pragma once

#include <QColor>

namespace morvane {

inline constexpr double kReadableContrast = 4.5;

// The contrast ratio of two opaque colours by their relative luminance: 1 (the same) to 21
// (black on white). The alpha of either is ignored; lay a translucent colour over what lies
// under it first.
double contrastRatio(const QColor& a, const QColor& b);

// `top` drawn over the opaque `bottom`.
QColor over(const QColor& top, const QColor& bottom);

// `text` itself when it reads on `background` at kReadableContrast; otherwise `text` moved
// toward the app's ink (or toward white on a dark background) by the least step that reads, so
// its hue stays as close to the scheme's as the contrast allows.
QColor readableOn(const QColor& text, const QColor& background);

}  // namespace morvane
