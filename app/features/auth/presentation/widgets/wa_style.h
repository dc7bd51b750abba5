// The purple look the WhatsApp entry pages share: their colours and their one typeface.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QLabel;

namespace morvane {

struct WaColors final {
    WaColors() = delete;

    static constexpr QRgb kViolet = 0xFF6D28D9;      // buttons, links, the focused border
    static constexpr QRgb kDeepPurple = 0xFF4C1D95;  // the brand header's dark end
    static constexpr QRgb kLightPurple = 0xFF8B5CF6;
    static constexpr QRgb kInk = 0xFF111827;  // the near-black of headings and body text
    static constexpr QRgb kMuted = 0xFF6B7280;
    static constexpr QRgb kBoxBorder = 0xFFD1D5DB;
    static constexpr QRgb kError = 0xFFDC2626;
};

// Plus Jakarta Sans at `pixelSize`; letter spacing in logical pixels.
QFont waSans(int weight, qreal pixelSize, qreal letterSpacing = 0);
// Sets the label's font and text colour; the text is plain and wraps.
void setWaText(QLabel* label, int weight, qreal pixelSize, QRgb color = WaColors::kInk);
// A new label in that look, centred across its line.
QLabel* waCentredText(const QString& text, int weight, qreal pixelSize, QRgb color, QWidget* parent);
// The pages' one message line: red, centred, hidden until it has a text.
QLabel* waErrorText(QWidget* parent);
// Shows `error` on the label, or hides it when there is none.
void showWaError(QLabel* label, const std::optional<QString>& error);

}  // namespace morvane
