/*
 * Breaks text into lines with QTextLayout and lets QFontMetrics elide what does not fit in the
 * last one.
 */
#include "core/widgets/elided_text.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <QTextOption>

namespace morvane {

QStringList elidedLines(const QString& text, const QFont& font, int width, int maxLines, Qt::TextElideMode mode) {
    QStringList lines;
    if (maxLines <= 0) return lines;
    // A line break counts as a space, so "a\nb" can share one line.
    const QString flat = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text the line takes, so it is set before textStart and
        // textLength are read.
        line.setLineWidth(width);
        // With maxLines 2 this holds once one line is stored.
        if (lines.size() == maxLines - 1) {
            // The last line allowed takes the rest of the text, elided, or itself alone when cut.
            lines << (mode == Qt::ElideNone
                          ? flat.mid(line.textStart(), line.textLength()).trimmed()
                          : QFontMetrics(font).elidedText(flat.mid(line.textStart()).trimmed(), mode, width));
            break;
        }
        lines << flat.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

}  // namespace morvane
