// The one writer of thermal-printer bytes: receipts, slips and label pages are built through it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/printer/escpos/esc_pos_align.h"
#include "core/printer/escpos/thermal_text_raster.h"
#include "core/printer/models/bill_print_style.h"
#include "core/printer/models/printer_paper_size.h"

namespace morvane {

struct EscPosBuilderOptions {
    bool forceRasterText = false;    // every text line as a bitmap (Hindi and Marathi slips)
    std::optional<int> widthDots{};  // bitmap width in place of the paper's; character counts stay
    double billFontScale = 1.0;      // bitmap text size of this slip only
};

struct EscPosTextSize {
    bool large = false;  // double width and height
    bool title = false;  // the receipt's shop name: always a bitmap, in the title style
};

// One builder serves one slip and only appends, in call order. Text whose every character the
// printer's code page holds goes as bytes of that page in the printer's own font (no code page is
// ever selected, so that is the one the printer starts in); any other text, every title and all
// text of a forced-bitmap builder is drawn by ThermalTextRaster and sent as a GS v 0 raster. Pictures restore the text size and line spacing
// after themselves, so the text that follows prints as before.
//
// Bitmap text needs a QGuiApplication and the UI thread.
class EscPosBuilder final {
public:
    explicit EscPosBuilder(PrinterPaperSize paper, EscPosBuilderOptions options = {});
    EscPosBuilder(const EscPosBuilder&) = delete;
    EscPosBuilder& operator=(const EscPosBuilder&) = delete;

    const QByteArray& bytes() const { return m_bytes; }
    // The text of every line given to the slip, in order and before wrapping, whether it went as
    // the printer's letters or as a picture; a line of columns reads as its columns joined by
    // blanks. What a slip drawn as pictures says, as words.
    const QStringList& lines() const { return m_lines; }

    void init();
    void align(EscPosAlign alignment);
    void bold(bool on);
    void doubleStrike(bool on);
    void setBillFont(BillPrintFont font);
    void setBillDensity(BillPrintDarkness darkness);
    void setLineSpacing();  // 24 dots
    void textSize(EscPosTextSize size = {});
    void feed(int lines);
    void feedDots();     // 8 dots
    void cut(int feed);  // 0..6 line feeds first
    void separator();
    void dottedSeparator();

    void setLabelPaperType(bool gap);
    void setLabelPaperSpec(double heightMm, double widthMm);
    void psf20Raster(const QImage& image);  // a bare raster, darker threshold, for label pages
    void goToNextLabel();
    void barcode(const QString& data, int height = 40);  // Code 128, centred

    // Each line of the content wrapped to the line (at words), in the current style.
    void text(const QString& content);
    // The left text at the left edge and the right text at the right edge, on one line; when
    // both do not fit, the left text on lines of its own and the right text under it.
    void lineLeftRight(const QString& left, const QString& right);
    // A bill line: item, quantity, rate and amount in columns; what does not fit goes below.
    void lineItemQtyRateAmt(const QString& item, const QString& qty, const QString& rate, const QString& amount);
    // "Powered by Morvane POS" and the support number, in the small font.
    void textFooter();
    // A picture scaled to fit the bounds (up or down) and centred on the paper.
    void image(const QImage& picture, bool dither, int maxHeight, int maxWidth, bool sharp);
    // The same for a picture file; a file that cannot be read or decoded prints nothing.
    void imageFile(const QString& path, bool dither, int maxHeight, int maxWidth, bool sharp = false);
    // A QR code of the data, half the paper wide (at least 160 dots), centred.
    void qrRaster(const QString& data);

    // Character-mode word wrap: a text that fits, or has nothing to wrap, is kept as it is; a
    // word longer than the width stands alone, unbroken.
    static QStringList wrapAtSpaces(const QString& text, int width);

private:
    int baseCharsPerLine() const;
    int textCharsPerLine() const;
    int bitmapWidth() const;
    bool shouldRaster(const QString& text) const;
    void appendText(const QString& text);
    void appendBytes(std::initializer_list<int> values);
    void appendSizeCommand();
    void appendRaster(const QImage& picture, bool dither, bool bare = false, int blackLevel = 148);
    void appendRenderedLine(const std::optional<QImage>& bitmap);
    void textLine(const QString& line);

    // Constant after construction
    const PrinterPaperSize m_paper;
    const EscPosBuilderOptions m_options;
    const ThermalTextRaster m_raster;

    QByteArray m_bytes;
    QStringList m_lines;  // the texts of the lines given, for lines()
    EscPosAlign m_align = EscPosAlign::left;
    bool m_bold = false;
    bool m_large = false;
    bool m_title = false;
    bool m_smallFont = false;
    int m_sizeByte = 0;      // the GS ! value of the bill font
    int m_lineSpacing = 30;  // dots; the printer's own default, never sent
};

}  // namespace morvane
