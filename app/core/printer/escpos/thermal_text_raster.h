// Text that the printer's own font cannot print (Devanagari, "₹", "—", "×"), drawn as bitmaps as
// wide as the paper with the receipt fonts.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "core/printer/escpos/esc_pos_align.h"
#include "core/printer/models/bill_print_style.h"

class QPainter;

namespace morvane {

// True at the first character the printer's code page lacks, control characters among them.
bool needsThermalRaster(const QString& text);

// How much larger or smaller a receipt's bitmap text is for the bill font: 0.82, 1.0 or 1.28.
double billFontScale(BillPrintFont font);

struct ThermalTextStyle {
    double fontSize = 20;  // in dots
    int weight = 500;      // OpenType weight: 500, 700 bold, 900 title

    double lineHeight() const { return fontSize * 1.05; }
    QFont font() const;
};

// Bitmaps are white with black text, in RGBA pixels, as wide as asked rounded up to a multiple
// of 8 (so rows pack into whole bytes) and 8 to 480 dots high. Each render lays its text out
// afresh; a render gives none only when no image could be made.
//
// Uses the UI toolkit's fonts: a QGuiApplication must exist, and calls belong on the UI thread.
class ThermalTextRaster final {
public:
    // The bill-font scale of the one slip being composed; 0 or below counts as 1.
    explicit ThermalTextRaster(double scale = 1.0);

    double scale() const { return m_scale; }

    // 20 dots, or 28 large, or 32 for a title, times the scale.
    ThermalTextStyle style(bool bold, bool large, bool title = false) const;

    // How far leading blanks move the text that follows them.
    double indentWidth(bool bold, bool large, const QString& blanks, bool title = false) const;
    // Greedy word wrap by measured width; a word wider than the width keeps a line of its own.
    QStringList wrapAtWords(bool bold, bool large, const QString& text, int widthDots, bool title = false) const;
    // One line; what does not fit on it is not drawn. A title is drawn twice, 0.7 dots apart, to
    // thicken its strokes.
    std::optional<QImage> renderLine(EscPosAlign align, bool bold, bool large, const QString& text, int widthDots,
                                     bool title = false) const;
    // The right text at the top right; a long left text wraps under itself.
    std::optional<QImage> renderLeftRight(bool bold, bool large, const QString& left, const QString& right,
                                          int widthDots) const;
    // A bill line in four columns: the item (wrapped) and right-aligned quantity, rate and amount.
    std::optional<QImage> renderItemQtyRateAmt(const QString& item, const QString& qty, const QString& rate,
                                               const QString& amount, bool bold, bool large, int widthDots) const;

private:
    double measure(const QString& text, const ThermalTextStyle& style) const;
    static std::optional<QImage> snapshot(double height, const std::function<void(QPainter&)>& paint, int widthDots);

    double m_scale;
};

}  // namespace morvane
