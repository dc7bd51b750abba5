/*
 * Draws one character of the label icon font, centred, into an icon of the colour asked for. The
 * font's pixel size follows the box height, so the glyph scales with the icon.
 */
#include "features/label_print/presentation/widgets/label_glyphs.h"

#include <QPainter>

#include "core/printer/label/label_icon_font.h"
#include "core/widgets/app_icon.h"

namespace morvane {

QIcon labelGlyphIcon(char16_t glyph, const QColor& color, int size) {
    return paintedIcon(size, [glyph, color](QPainter& painter, const QRectF& box) {
        QFont font(labelIconFamily());
        font.setPixelSize(static_cast<int>(box.height()));
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(box, Qt::AlignCenter, QString(QChar(glyph)));
    });
}

}  // namespace morvane
