// Bitmap text for thermal slips.
#include "core/printer/escpos/thermal_text_raster.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/printer/escpos/printer_code_page.h"
#include "core/printer/escpos/receipt_fonts.h"

namespace morvane {

namespace {

// 72 dots per inch, so that a font's point size is its size in printer dots.
constexpr int kDotsPerMeter = 2835;
constexpr int kMinHeight = 8;
constexpr int kMaxHeight = 480;
constexpr int kColumnGap = 6;
constexpr int kItemColumnAtLeast = 140;  // dots of an item row's name beside its figures

// What fonts are measured against; laid-out text keeps the device's resolution when drawn.
const QPaintDevice* metricsDevice() {
    static const QImage device = [] {
        QImage image(8, 8, QImage::Format_RGBA8888);
        image.setDotsPerMeterX(kDotsPerMeter);
        image.setDotsPerMeterY(kDotsPerMeter);
        return image;
    }();
    return &device;
}

// How far the drawn glyphs of a line reach above and below its baseline. Devanagari vowel signs
// rise well above the font's own ascent.
std::pair<double, double> inkExtent(const QTextLine& line) {
    const double baseline = line.y() + line.ascent();  // where glyph positions are measured from
    double above = 0, below = 0;
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QRectF ink = font.boundingRect(glyphs[i]);  // around the glyph's own origin
            if (ink.isEmpty()) continue;
            const double top = positions[i].y() + ink.top() - baseline;
            const double bottom = positions[i].y() + ink.bottom() - baseline;
            above = std::max(above, -top);
            below = std::max(below, bottom);
        }
    }
    return {above, below};
}

// A paragraph laid out in lines of the style's line height, with each line's glyphs placed as
// a line-height factor places them: the extra room shared above and below in proportion to the
// line's ascent and descent. A line whose glyphs would reach past that box (the marks above
// Devanagari letters, which the tight 1.05 factor cuts off) is moved down and made taller
// until they fit, so no vowel sign is lost on paper.
class Paragraph final {
public:
    Paragraph(const QString& text, const ThermalTextStyle& style, double width, Qt::Alignment align,
              int maxLines /* 0: as many as the text needs */)
        : m_layout(text, style.font(), metricsDevice()) {
        QTextOption option(align);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout.setTextOption(option);
        const double lineHeight = style.lineHeight();
        int lines = 0;
        double top = 0;
        m_layout.beginLayout();
        while (maxLines == 0 || lines < maxLines) {
            QTextLine line = m_layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(std::max(0.0, width));
            const double glyphHeight = line.ascent() + line.descent();
            const auto [inkAbove, inkBelow] = inkExtent(line);
            const double shared = glyphHeight > 0 ? line.ascent() * lineHeight / glyphHeight : line.ascent();
            // One dot spare for the smoothing around the strokes.
            const double baseline = inkAbove > shared ? std::ceil(inkAbove) + 1 : shared;
            line.setPosition(QPointF(0, top + baseline - line.ascent()));
            top += std::max(lineHeight, baseline + inkBelow + 1);
            ++lines;
        }
        m_layout.endLayout();
        m_height = lines > 0 ? top : lineHeight;
        if (m_layout.lineCount() > 0) m_firstBaseline = m_layout.lineAt(0).y() + m_layout.lineAt(0).ascent();
    }

    double height() const { return m_height; }
    // Where the first line's glyphs stand; texts drawn side by side share it.
    double firstBaseline() const { return m_firstBaseline; }
    void draw(QPainter& painter, QPointF at) const { m_layout.draw(&painter, at); }

private:
    QTextLayout m_layout;
    double m_height = 0;
    double m_firstBaseline = 0;
};

// Where each of several paragraphs drawn side by side goes down, so their first lines share one
// baseline: a line with Devanagari vowel signs stands lower than a Latin one of the same size.
std::vector<double> levelled(const std::vector<const Paragraph*>& paragraphs, double& height) {
    double baseline = 0;
    for (const Paragraph* paragraph : paragraphs) baseline = std::max(baseline, paragraph->firstBaseline());
    std::vector<double> offsets;
    height = 0;
    for (const Paragraph* paragraph : paragraphs) {
        offsets.push_back(baseline - paragraph->firstBaseline());
        height = std::max(height, offsets.back() + paragraph->height());
    }
    return offsets;
}

int pixelHeight(double laidOutHeight) {
    return int(std::ceil(laidOutHeight)) + 1;
}

QStringList words(const QString& text) {
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
    return text.split(kBlanks, Qt::SkipEmptyParts);
}

}  // namespace

bool needsThermalRaster(const QString& text) {
    return !printerCodePageHolds(text);
}

double billFontScale(BillPrintFont font) {
    switch (font) {
        case BillPrintFont::small:
            return 0.82;
        case BillPrintFont::large:
            return 1.28;
        case BillPrintFont::normal:
            break;
    }
    return 1.0;
}

QFont ThermalTextStyle::font() const {
    QFont font;
    font.setFamilies(ReceiptFonts::families());
    font.setPointSizeF(fontSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

ThermalTextRaster::ThermalTextRaster(double scale) : m_scale(scale > 0 ? scale : 1.0) {}

ThermalTextStyle ThermalTextRaster::style(bool bold, bool large, bool title) const {
    const double base = title ? 32 : (large ? 28 : 20);
    const int weight = title ? 900 : (bold ? 700 : 500);
    return {base * m_scale, weight};
}

double ThermalTextRaster::measure(const QString& text, const ThermalTextStyle& style) const {
    QTextLayout layout(text, style.font(), metricsDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    double width = 0;
    if (line.isValid()) {
        line.setLineWidth(1e6);  // no limit: the whole text on the one line
        width = line.naturalTextWidth();
    }
    layout.endLayout();
    return width;
}

double ThermalTextRaster::indentWidth(bool bold, bool large, const QString& blanks, bool title) const {
    if (blanks.isEmpty()) return 0;
    const ThermalTextStyle textStyle = style(bold, large, title);
    return measure(blanks + QLatin1Char('x'), textStyle) - measure(QStringLiteral("x"), textStyle);
}

QStringList ThermalTextRaster::wrapAtWords(bool bold, bool large, const QString& text, int widthDots,
                                           bool title) const {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {text};
    const ThermalTextStyle textStyle = style(bold, large, title);
    if (measure(trimmed, textStyle) <= widthDots) return {trimmed};
    const QStringList parts = words(trimmed);
    if (parts.size() < 2) return {trimmed};

    QStringList lines;
    QString current;
    for (const QString& word : parts) {
        const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        if (!current.isEmpty() && measure(candidate, textStyle) > widthDots) {
            lines.append(current);
            current = word;
        } else {
            current = candidate;
        }
    }
    if (!current.isEmpty()) lines.append(current);
    return lines;
}

std::optional<QImage> ThermalTextRaster::renderLine(EscPosAlign align, bool bold, bool large, const QString& text,
                                                    int widthDots, bool title) const {
    const Paragraph paragraph(text, style(bold, large, title), widthDots,
                              align == EscPosAlign::center ? Qt::AlignHCenter : Qt::AlignLeft, 1);
    return snapshot(
        pixelHeight(paragraph.height()),
        [&](QPainter& painter) {
            paragraph.draw(painter, {0, 0});
            if (title) paragraph.draw(painter, {0.7, 0});
        },
        widthDots);
}

std::optional<QImage> ThermalTextRaster::renderLeftRight(bool bold, bool large, const QString& left,
                                                         const QString& right, int widthDots) const {
    const ThermalTextStyle textStyle = style(bold, large);
    const double rightWidth = measure(right, textStyle);
    const Paragraph rightText(right, textStyle, rightWidth + 1, Qt::AlignLeft, 1);
    const double leftMax = std::clamp(widthDots - rightWidth - 8, 48.0, double(widthDots));
    const Paragraph leftText(left, textStyle, leftMax, Qt::AlignLeft, 0);
    double height = 0;
    const std::vector<double> down = levelled({&leftText, &rightText}, height);
    const double rightX = std::clamp(widthDots - rightWidth, 0.0, double(widthDots));
    return snapshot(
        pixelHeight(height),
        [&](QPainter& painter) {
            leftText.draw(painter, {0, down[0]});
            rightText.draw(painter, {rightX, down[1]});
        },
        widthDots);
}

std::optional<QImage> ThermalTextRaster::renderItemQtyRateAmt(const QString& item, const QString& qty,
                                                              const QString& rate, const QString& amount, bool bold,
                                                              bool large, int widthDots) const {
    const bool wide = widthDots > 479;
    const ThermalTextStyle textStyle = style(bold, large);
    // A figure wider than its column, an amount of lakhs, widens the column rather than being cut.
    const QFontMetricsF metrics(textStyle.font(), metricsDevice());
    const auto columnFor = [&metrics](const QString& text, int least) {
        return std::max(least, int(std::ceil(metrics.horizontalAdvance(text))) + 1);
    };
    const int qtyWidth = columnFor(qty, wide ? 64 : 44);
    const int rateWidth = columnFor(rate, wide ? 96 : 70);
    const int amountWidth = columnFor(amount, wide ? 108 : 78);
    const int figuresWidth = qtyWidth + rateWidth + amountWidth + 2 * kColumnGap;
    const int room = widthDots - figuresWidth - kColumnGap;
    // An item left less than its narrowest column beside the figures takes whole lines above them.
    const bool beside = room >= kItemColumnAtLeast;
    const int itemWidth = beside ? room : std::max(widthDots, kItemColumnAtLeast);

    const QString itemText = item.trimmed().isEmpty() ? QStringLiteral(" ") : item;
    std::vector<std::unique_ptr<Paragraph>> pieces;
    double itemHeight = 0;
    for (const QString& piece : wrapAtWords(bold, large, itemText, itemWidth)) {
        pieces.push_back(std::make_unique<Paragraph>(piece, textStyle, itemWidth, Qt::AlignLeft, 1));
        itemHeight += pieces.back()->height();
    }
    const Paragraph qtyCell(qty, textStyle, qtyWidth, Qt::AlignRight, 1);
    const Paragraph rateCell(rate, textStyle, rateWidth, Qt::AlignRight, 1);
    const Paragraph amountCell(amount, textStyle, amountWidth, Qt::AlignRight, 1);
    // The cells stand on the baseline of the item's first line, or on a line of their own below it.
    double cellsHeight = 0;
    double itemDown = 0;
    std::vector<double> cellsDown;
    double height = 0;
    if (beside) {
        const std::vector<double> down =
            levelled({pieces.front().get(), &qtyCell, &rateCell, &amountCell}, cellsHeight);
        itemDown = down[0];
        cellsDown.assign(down.begin() + 1, down.end());
        height = std::max(itemHeight + itemDown, cellsHeight);
    } else {
        cellsDown = levelled({&qtyCell, &rateCell, &amountCell}, cellsHeight);
        for (double& down : cellsDown) down += itemHeight;
        height = itemHeight + cellsHeight;
    }

    const double qtyX = widthDots - figuresWidth;
    const double rateX = qtyX + qtyWidth + kColumnGap;
    const double amountX = rateX + rateWidth + kColumnGap;
    return snapshot(
        pixelHeight(height),
        [&](QPainter& painter) {
            double y = itemDown;
            for (const auto& piece : pieces) {
                piece->draw(painter, {0, y});
                y += piece->height();
            }
            qtyCell.draw(painter, {qtyX, cellsDown[0]});
            rateCell.draw(painter, {rateX, cellsDown[1]});
            amountCell.draw(painter, {amountX, cellsDown[2]});
        },
        widthDots);
}

std::optional<QImage> ThermalTextRaster::snapshot(double height, const std::function<void(QPainter&)>& paint,
                                                  int widthDots) {
    const int rows = std::clamp(int(height), kMinHeight, kMaxHeight);
    const int width = (std::max(widthDots, 1) + 7) / 8 * 8;
    QImage image(width, rows, QImage::Format_RGBA8888);
    if (image.isNull()) return std::nullopt;
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    paint(painter);
    painter.end();
    return image;
}

}  // namespace morvane
