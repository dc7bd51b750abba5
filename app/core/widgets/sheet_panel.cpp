/*
 * Paints the panel's surface and then the drag handle over it.
 */
#include "core/widgets/sheet_panel.h"

#include <QPainter>
#include <QPainterPath>

#include "core/theme/app_fixed_colors.h"

namespace morvane {

void SheetPanel::paintEvent(QPaintEvent*) {
    using C = AppFixedColors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The shape reaches 20 px below the widget, so the curves at its bottom are cut off and the
    // lower corners look square.
    shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kCorner), kCorner, kCorner);
    painter.fillPath(shape, C::color(C::kSurface));
    painter.setPen(Qt::NoPen);
    painter.setBrush(C::color(C::kBorder));
    painter.drawRoundedRect(QRectF(width() / 2.0 - 20, 10, 40, 4), 2, 2);
}

}  // namespace morvane
