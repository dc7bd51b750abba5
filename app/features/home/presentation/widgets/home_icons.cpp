/*
 * Draws each home icon as strokes on a 24 by 24 grid. A single switch holds the shapes, and
 * paintHomeIcon hands the chosen one to the shared line-glyph painter along with the target box
 * and colour. The icon and widget makers both go through that function, so a change to a shape
 * shows in every form of the icon.
 */
#include "features/home/presentation/widgets/home_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "core/widgets/app_icon.h"
#include "core/widgets/icon_view.h"

namespace morvane {
namespace {

void bellShape(QPainter& p) {
    QPainterPath bell;
    bell.moveTo(5, 17);
    bell.lineTo(6.5, 15);
    bell.lineTo(6.5, 10.5);
    bell.cubicTo(6.5, 7, 9, 4.5, 12, 4.5);
    bell.cubicTo(15, 4.5, 17.5, 7, 17.5, 10.5);
    bell.lineTo(17.5, 15);
    bell.lineTo(19, 17);
    bell.closeSubpath();
    p.drawPath(bell);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, hence the
    // factor 16 throughout. Starting at 180 and sweeping 180 passes through the bottom, which
    // gives the clapper as the lower half of its oval.
    p.drawArc(QRectF(10, 17.5, 4, 3.5), 180 * 16, 180 * 16);
    p.drawLine(QLineF(12, 2.8, 12, 4.5));
}

// The switch has no default, so a compiler that warns about unhandled enum values can point out a
// new icon that has no drawing yet.
void drawGlyph(QPainter& p, HomeIcon icon) {
    switch (icon) {
        case HomeIcon::bell:
            bellShape(p);
            return;
        case HomeIcon::bellActive:
            bellShape(p);
            // The two arcs mirror each other about x = 12: the left runs from 100 to 180 degrees,
            // the right from 0 to 80, both on the side away from the bell.
            p.drawArc(QRectF(1.5, 5, 6, 9), 100 * 16, 80 * 16);
            p.drawArc(QRectF(16.5, 5, 6, 9), 0, 80 * 16);
            return;
        case HomeIcon::bellOff:
            bellShape(p);
            p.drawLine(QLineF(3.5, 3.5, 20.5, 20.5));
            return;
        case HomeIcon::inventory:
            p.drawRect(QRectF(3.5, 4, 17, 5));
            // The lid's lower edge at y = 9 closes the box, so the polyline below it leaves its
            // top open.
            p.drawPolyline(QPolygonF({{5, 9}, {5, 20}, {19, 20}, {19, 9}}));
            p.drawLine(QLineF(10, 12.5, 14, 12.5));
            return;
        case HomeIcon::syncProblem:
            // Two arcs of 150 degrees leave gaps of 30 between them, at 0 to 30 and at 180 to 210.
            // The arrowheads sit at the 30 and 210 degree ends, beside those gaps.
            p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 150 * 16);
            p.drawArc(QRectF(4, 4, 16, 16), 210 * 16, 150 * 16);
            p.drawPolyline(QPolygonF({{17.5, 3.5}, {19, 7}, {15.5, 7.8}}));
            p.drawPolyline(QPolygonF({{6.5, 20.5}, {5, 17}, {8.5, 16.2}}));
            p.drawLine(QLineF(12, 8.5, 12, 12.5));
            // A line only 0.4 long serves as the dot of the exclamation mark.
            p.drawLine(QLineF(12, 15.3, 12, 15.7));
            return;
        // The braces are required: without them the later case labels would jump past the path's
        // initialisation, which C++ rejects.
        case HomeIcon::fire: {
            QPainterPath flame;
            flame.moveTo(12, 21);
            flame.cubicTo(7.5, 21, 5, 18, 5, 14.5);
            flame.cubicTo(5, 10.5, 9, 8.5, 9.5, 3.5);
            flame.cubicTo(13, 6, 14, 9, 13.5, 11.5);
            flame.cubicTo(15, 11, 16, 9.5, 16.3, 8.5);
            flame.cubicTo(18, 10.5, 19, 12.5, 19, 14.5);
            flame.cubicTo(19, 18, 16.5, 21, 12, 21);
            p.drawPath(flame);
            return;
        }
        case HomeIcon::insights:
            p.drawPolyline(QPolygonF({{3.5, 17.5}, {9, 11.5}, {13, 15}, {20.5, 6.5}}));
            p.drawEllipse(QPointF(9, 11.5), 1.2, 1.2);
            p.drawEllipse(QPointF(13, 15), 1.2, 1.2);
            p.drawPolyline(QPolygonF({{16.5, 6.5}, {20.5, 6.5}, {20.5, 10.5}}));
            return;
        case HomeIcon::table:
            p.drawLine(QLineF(3, 9, 21, 9));
            p.drawLine(QLineF(6, 9, 5, 20));
            p.drawLine(QLineF(18, 9, 19, 20));
            p.drawLine(QLineF(7.5, 14, 16.5, 14));
            return;
        case HomeIcon::kitchen:
            p.drawRoundedRect(QRectF(4, 10, 16, 10), 2, 2);
            p.drawLine(QLineF(2.5, 10, 21.5, 10));
            p.drawArc(QRectF(8, 4, 8, 6), 0, 180 * 16);
            return;
        case HomeIcon::speaker:
            p.drawPolygon(QPolygonF({{4, 9.5}, {8, 9.5}, {13, 5}, {13, 19}, {8, 14.5}, {4, 14.5}}));
            // Sweeping 120 degrees from -60 centres each wave on three o'clock, and both boxes are
            // centred on y = 12, level with the middle of the cone.
            p.drawArc(QRectF(12, 8, 6, 8), -60 * 16, 120 * 16);
            p.drawArc(QRectF(12, 5, 9, 14), -60 * 16, 120 * 16);
            return;
        case HomeIcon::printer:
            p.drawRect(QRectF(7, 3.5, 10, 5));
            p.drawRoundedRect(QRectF(3.5, 8.5, 17, 8.5), 2, 2);
            p.drawRect(QRectF(7, 13.5, 10, 7));
            return;
        case HomeIcon::calculator:
            p.drawRoundedRect(QRectF(5, 3, 14, 18), 2.5, 2.5);
            p.drawRect(QRectF(8, 6, 8, 3.5));
            // Two rows of three tiny strokes make the six keys.
            for (qreal y : {13.0, 17.0})
                for (qreal x : {9.0, 12.0, 15.0}) p.drawLine(QLineF(x, y, x + 0.2, y));
            return;
        case HomeIcon::receipt:
            // The lower edge zigzags between y = 21 and 19.5 for the torn paper, and the last
            // point repeats the first to close the outline.
            p.drawPolyline(QPolygonF({{5, 21}, {5, 3}, {19, 3}, {19, 21}, {16.5, 19.5}, {14, 21}, {12, 19.5},
                                      {10, 21}, {7.5, 19.5}, {5, 21}}));
            p.drawLine(QLineF(8.5, 8, 15.5, 8));
            p.drawLine(QLineF(8.5, 12, 15.5, 12));
            p.drawLine(QLineF(8.5, 16, 12.5, 16));
            return;
        case HomeIcon::qrCode:
            // Three corners get the square markers; the strokes after the loop fill the fourth.
            for (const QPointF& corner : {QPointF(4, 4), QPointF(14, 4), QPointF(4, 14)}) {
                p.drawRect(QRectF(corner, QSizeF(6, 6)));
            }
            p.drawLine(QLineF(14.5, 14.5, 14.5, 20));
            p.drawLine(QLineF(17.5, 14.5, 20, 14.5));
            p.drawLine(QLineF(17.5, 17.5, 20, 20));
            return;
        case HomeIcon::pin:
            p.drawRoundedRect(QRectF(5, 10.5, 14, 10), 2, 2);
            // The half oval ends at y = 9, the middle of its box, so two short lines carry the
            // shackle down to the body at 10.5.
            p.drawArc(QRectF(8, 4, 8, 10), 0, 180 * 16);
            p.drawLine(QLineF(8, 9, 8, 10.5));
            p.drawLine(QLineF(16, 9, 16, 10.5));
            p.drawLine(QLineF(12, 14.5, 12, 16.5));
            return;
    }
}

}  // namespace

void paintHomeIcon(QPainter& painter, HomeIcon icon, const QRectF& box, const QColor& color) {
    paintLineGlyph(painter, box, color, [icon](QPainter& p) { drawGlyph(p, icon); });
}

QIcon homeIcon(HomeIcon icon, const QColor& color, int size) {
    // The colour is fixed when the icon is made. The lambda borrows its values by reference, so it
    // is valid only while this call runs.
    return paintedIcon(size, [&](QPainter& painter, const QRectF& box) { paintHomeIcon(painter, icon, box, color); });
}

IconView* newHomeIconView(HomeIcon icon, std::function<QColor()> color, int size, QWidget* parent) {
    // The widget keeps this function for later paints, so the icon is captured by value; a
    // reference would dangle once the call returns.
    return new IconView([icon](QPainter& painter, const QRectF& box, const QColor& shade) { paintHomeIcon(painter, icon, box, shade); },
                        std::move(color), size, parent);
}

}  // namespace morvane
