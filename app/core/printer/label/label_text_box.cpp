#include "core/printer/label/label_text_box.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include "core/printer/escpos/receipt_fonts.h"
#include "core/widgets/elided_text.h"

namespace morvane {

namespace {

bool isIndic(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0900 && c.unicode() <= 0x0DFF; });
}

int maxLinesFor(const LabelField& field, const QString& text) {
    if (field.kind == LabelFieldKind::name) return 3;
    if (field.kind != LabelFieldKind::text) return 2;
    return std::max(static_cast<int>(text.count(QLatin1Char('\n'))) + 1, 3);
}

struct TextStyle {
    QFont font;
    double lineFactor;
};

TextStyle styleFor(const LabelField& field, double sizePx, bool bold, bool indic) {
    QFont font;
    QStringList families = ReceiptFonts::families();
    double spacing = 0;
    double lineFactor = indic ? 1.35 : 1.05;
    int weight = bold || field.fontStyle == LabelFontStyle::bold ? 700 : 400;
    if (field.fontStyle == LabelFontStyle::condensed) {
        weight = bold ? 700 : 500;
        spacing = -0.04 * sizePx;
        lineFactor = indic ? 1.35 : 1.0;
    } else if (field.fontStyle == LabelFontStyle::mono) {
        families.prepend(QStringLiteral("monospace"));
        spacing = 0.04 * sizePx;
    }
    font.setFamilies(families);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(sizePx))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return {font, lineFactor};
}

// The lines of the text: elided at the last line allowed, or, for a text written on several
// lines, each line of it wrapped on its own and cut after the last line allowed.
QStringList layOut(const QString& text, const QFont& font, double width, int maxLines, bool ellipsis) {
    const int widthPx = std::max(1, static_cast<int>(width));
    if (ellipsis) return elidedLines(text, font, widthPx, maxLines);
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        const int room = maxLines - static_cast<int>(lines.size());
        if (room <= 0) break;
        lines << elidedLines(paragraph, font, widthPx, room, Qt::ElideNone);
    }
    return lines;
}

}  // namespace

void drawLabelText(QPainter& painter, const QString& text, const LabelField& field, const QRectF& box, double scale,
                   bool bold, TextAlignMode align) {
    if (text.isEmpty()) return;
    const double sizeMm = field.fontMm > 0 ? field.fontMm : 0.42 * field.hMm;
    double sizePx = std::max(sizeMm * scale, 1.0);
    const bool indic = isIndic(text);
    const int maxLines = maxLinesFor(field, text);
    // A text of several lines as written is cut, never elided.
    const bool ellipsis = !(field.kind == LabelFieldKind::text && text.contains(QLatin1Char('\n')));
    const double inset = indic ? std::min(0.12 * box.height(), std::max(0.14 * sizePx, 2.0)) : 0;

    TextStyle style = styleFor(field, sizePx, bold, indic);
    QStringList lines = layOut(text, style.font, box.width(), maxLines, ellipsis);
    double lineHeight = style.lineFactor * sizePx;
    const double room = std::max(box.height() - inset, 1.0);
    const double height = lineHeight * static_cast<double>(lines.size());
    if (indic && height > room) {
        sizePx = std::max(sizePx * room / height, 1.0);
        style = styleFor(field, sizePx, bold, indic);
        lines = layOut(text, style.font, box.width(), maxLines, ellipsis);
        lineHeight = style.lineFactor * sizePx;
    }

    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setFont(style.font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(style.font);
    // Each line is lineHeight tall. Latin text shares the leading evenly above and below the
    // glyphs; Indic text takes none above its first line or below its last, its glyphs scaled
    // into the line instead.
    const double glyphs = metrics.ascent() + metrics.descent();
    const double baseline = indic ? metrics.ascent() * lineHeight / glyphs : (lineHeight - glyphs) / 2 + metrics.ascent();
    double top = box.top() + inset;
    for (const QString& line : lines) {
        const double lineWidth = metrics.horizontalAdvance(line);
        double left = box.left();
        if (align == TextAlignMode::center) left += (box.width() - lineWidth) / 2;
        if (align == TextAlignMode::right) left += box.width() - lineWidth;
        painter.drawText(QPointF(left, top + baseline), line);
        top += lineHeight;
    }
    painter.restore();
}

}  // namespace morvane
