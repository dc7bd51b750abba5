/*
 * Turns an icon kind and a colour into strokes, either straight onto a painter or into a QIcon.
 * For a picture, appIcon gets a canvas from paintedIcon and draws on it with paintAppIcon; both
 * ways then meet in paintLineGlyph, which sets scale, pen and brush before drawGlyph runs.
 * drawGlyph knows nothing but grid coordinates and relies on that painter state. It may change the
 * state freely, because paintLineGlyph saves and restores it around the call. Nothing is cached,
 * so each call draws afresh.
 */
#include "core/widgets/app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace morvane {
namespace {

// Side of the square that all glyph coordinates refer to; another value would rescale every icon
// without moving its points.
constexpr qreal kGrid = 24;

// Four numbers in braces make one line: x and y of the start, then x and y of the end.
void strokeLines(QPainter& p, std::initializer_list<QLineF> lines) {
    for (const QLineF& line : lines) p.drawLine(line);
}

// Outlines stay between 2 and 21.5 on the grid, so the pen, which reaches 1 unit to each side, is
// not cut off at 0 or 24. The switch has no default: a new kind without a case draws nothing, and
// compilers that check enum switches can point it out.
void drawGlyph(QPainter& p, AppIconKind kind) {
    switch (kind) {
        case AppIconKind::checkCircle:
            // Centre and radii: the ring runs from 3 to 21, and from 2 to 22 with the pen's width.
            p.drawEllipse(QPointF(12, 12), 9, 9);
            p.drawPolyline(QPolygonF({{8, 12.5}, {11, 15.5}, {16.5, 9.5}}));
            return;
        case AppIconKind::errorMark:
            p.drawEllipse(QPointF(12, 12), 9, 9);
            // The second line is only 0.4 long; the pen's round caps make it a dot about 2 wide
            // and 2.4 high.
            strokeLines(p, {{12, 7.5, 12, 13}, {12, 16.2, 12, 16.6}});
            return;
        case AppIconKind::warningTriangle:
            p.drawPolygon(QPolygonF({{12, 3.5}, {21.5, 20}, {2.5, 20}}));
            strokeLines(p, {{12, 9.5, 12, 14}, {12, 16.8, 12, 17.2}});
            return;
        case AppIconKind::infoMark:
            p.drawEllipse(QPointF(12, 12), 9, 9);
            strokeLines(p, {{12, 11, 12, 16.5}, {12, 7.6, 12, 8}});
            return;
        case AppIconKind::close:
            strokeLines(p, {{6.5, 6.5, 17.5, 17.5}, {17.5, 6.5, 6.5, 17.5}});
            return;
        case AppIconKind::chevronLeft:
            p.drawPolyline(QPolygonF({{15, 5.5}, {8.5, 12}, {15, 18.5}}));
            return;
        case AppIconKind::chevronRight:
            p.drawPolyline(QPolygonF({{9, 5.5}, {15.5, 12}, {9, 18.5}}));
            return;
        case AppIconKind::search:
            p.drawEllipse(QPointF(10.5, 10.5), 6, 6);
            // The handle starts where the ring ends: on the diagonal the ring reaches 10.5 + 6 ×
            // 0.707, about 14.7.
            strokeLines(p, {{15, 15, 20, 20}});
            return;
        case AppIconKind::addCircle:
            p.drawEllipse(QPointF(12, 12), 9, 9);
            strokeLines(p, {{12, 8, 12, 16}, {8, 12, 16, 12}});
            return;
        case AppIconKind::camera:
            p.drawRoundedRect(QRectF(3, 7, 18, 13), 2.5, 2.5);
            // Left open below, since the top edge of the body at y = 7 closes it.
            p.drawPolyline(QPolygonF({{8, 7}, {9.5, 4.5}, {14.5, 4.5}, {16, 7}}));
            p.drawEllipse(QPointF(12, 13.5), 3.5, 3.5);
            return;
        case AppIconKind::photoLibrary:
            p.drawRoundedRect(QRectF(7, 3, 14, 14), 2, 2);
            // Only the left and bottom edges of the sheet behind are drawn. With no brush, the
            // front sheet would not cover the other two.
            p.drawPolyline(QPolygonF({{3, 7}, {3, 21}, {17, 21}}));
            p.drawPolyline(QPolygonF({{9, 15}, {12.5, 10.5}, {15, 13.5}, {16.5, 12}, {19, 15}}));
            return;
        case AppIconKind::deleteBin:
            strokeLines(p, {{4, 6.5, 20, 6.5}, {10, 10.5, 10, 17}, {14, 10.5, 14, 17}});
            p.drawPolyline(QPolygonF({{9, 6.5}, {9.5, 3.5}, {14.5, 3.5}, {15, 6.5}}));
            p.drawPolyline(QPolygonF({{6, 6.5}, {7, 20.5}, {17, 20.5}, {18, 6.5}}));
            return;
        case AppIconKind::phone:
            p.drawRoundedRect(QRectF(6.5, 2.5, 11, 19), 2.5, 2.5);
            strokeLines(p, {{10.5, 18.5, 13.5, 18.5}});
            return;
        case AppIconKind::robot:
            p.drawRoundedRect(QRectF(4.5, 8, 15, 11), 3, 3);
            strokeLines(p, {{12, 8, 12, 4.5},
                            {9, 12.5, 9, 13.5},
                            {15, 12.5, 15, 13.5},
                            {2.5, 12, 2.5, 15},
                            {21.5, 12, 21.5, 15}});
            return;
        case AppIconKind::check:
            p.drawPolyline(QPolygonF({{5, 12.5}, {10, 17.5}, {19.5, 7}}));
            return;
        case AppIconKind::parcel:
            p.drawRoundedRect(QRectF(3, 4, 18, 4.5), 1, 1);
            p.drawPolyline(QPolygonF({{4.5, 8.5}, {4.5, 20}, {19.5, 20}, {19.5, 8.5}}));
            strokeLines(p, {{10, 12, 14, 12}});
            return;
        case AppIconKind::person:
            p.drawEllipse(QPointF(12, 8), 4, 4);
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
            // this is the upper half of the ellipse. The lower half would run down to y = 26, off
            // the grid.
            p.drawArc(QRectF(4.5, 14, 15, 12), 0, 180 * 16);
            return;
        case AppIconKind::lock:
            p.drawRoundedRect(QRectF(5, 10.5, 14, 10), 2, 2);
            // The upper half of an ellipse 12 high ends at its middle, y = 9.5; the two short
            // lines below carry it on to the body at 10.5.
            p.drawArc(QRectF(8, 3.5, 8, 12), 0, 180 * 16);
            strokeLines(p, {{8, 9.5, 8, 10.5}, {16, 9.5, 16, 10.5}, {12, 14.5, 12, 16.5}});
            return;
        case AppIconKind::eye:
        case AppIconKind::eyeCrossed: {
            QPainterPath lid;
            // A quadratic curve does not reach its control point: halfway along, y is (12 + 2 ×
            // 2.5 + 12) / 4 = 7.25. The lid thus spans 7.25 to 16.75 and leaves room for the ring
            // from 9 to 15.
            lid.moveTo(2.5, 12);
            lid.quadTo(12, 2.5, 21.5, 12);
            lid.quadTo(12, 21.5, 2.5, 12);
            p.drawPath(lid);
            p.drawEllipse(QPointF(12, 12), 3, 3);
            if (kind == AppIconKind::eyeCrossed) strokeLines(p, {{4, 4, 20, 20}});
            return;
        }
        case AppIconKind::call: {
            QPainterPath handset;
            handset.moveTo(6.5, 3.5);
            handset.lineTo(9.5, 3.5);
            handset.lineTo(11, 8);
            handset.lineTo(8.8, 9.8);
            handset.cubicTo(10, 12.5, 11.5, 14, 14.2, 15.2);
            handset.lineTo(16, 13);
            handset.lineTo(20.5, 14.5);
            handset.lineTo(20.5, 17.5);
            handset.cubicTo(20.5, 19.5, 19, 20.5, 17, 20.5);
            handset.cubicTo(10, 20, 4, 14, 3.5, 7);
            // Ends on the starting point, which closes the outline without closeSubpath.
            handset.cubicTo(3.5, 5, 4.5, 3.5, 6.5, 3.5);
            p.drawPath(handset);
            return;
        }
        case AppIconKind::arrowForward:
            strokeLines(p, {{4.5, 12, 19, 12}});
            // The head's middle point is the end of the shaft, so the two must be moved together.
            p.drawPolyline(QPolygonF({{13, 6}, {19, 12}, {13, 18}}));
            return;
        case AppIconKind::arrowBack:
            strokeLines(p, {{5, 12, 19.5, 12}});
            p.drawPolyline(QPolygonF({{11, 6}, {5, 12}, {11, 18}}));
            return;
        case AppIconKind::chevronDown:
            p.drawPolyline(QPolygonF({{6, 9.5}, {12, 15.5}, {18, 9.5}}));
            return;
        case AppIconKind::store:
            p.drawPolyline(QPolygonF({{3, 9}, {5, 4}, {19, 4}, {21, 9}}));
            strokeLines(p, {{3, 9, 21, 9}});
            p.drawPolyline(QPolygonF({{4.5, 9}, {4.5, 20}, {19.5, 20}, {19.5, 9}}));
            p.drawPolyline(QPolygonF({{10, 20}, {10, 14}, {14, 14}, {14, 20}}));
            return;
        case AppIconKind::qrCode:
            p.drawRect(QRectF(3.5, 3.5, 6.5, 6.5));
            p.drawRect(QRectF(14, 3.5, 6.5, 6.5));
            p.drawRect(QRectF(3.5, 14, 6.5, 6.5));
            strokeLines(p, {{14, 14, 14, 16}, {17.5, 14, 20.5, 14}, {17, 17.5, 17, 20.5}, {20.5, 18, 20.5, 20.5}});
            return;
        case AppIconKind::addPhoto:
            // The frame stays open at the upper right, where the plus sign drawn last has its
            // place.
            p.drawPolyline(QPolygonF({{13, 4}, {4, 4}, {4, 20}, {20, 20}, {20, 11}}));
            p.drawPolyline(QPolygonF({{6.5, 17}, {10, 12.5}, {12.5, 15}, {14.5, 13}, {17.5, 17}}));
            strokeLines(p, {{18, 2.5, 18, 8.5}, {15, 5.5, 21, 5.5}});
            return;
        case AppIconKind::edit:
            p.drawPolygon(QPolygonF({{4, 20}, {4.8, 16}, {15.5, 5.3}, {18.7, 8.5}, {8, 19.2}}));
            strokeLines(p, {{13.5, 7.3, 16.7, 10.5}});
            return;
        case AppIconKind::save:
            p.drawPolygon(QPolygonF({{4, 4}, {17, 4}, {20, 7}, {20, 20}, {4, 20}}));
            p.drawRect(QRectF(8, 4, 7, 4.5));
            p.drawEllipse(QPointF(12, 14.5), 2.5, 2.5);
            return;
        case AppIconKind::receipt:
            // The first point is repeated at the end, because a polyline does not close itself.
            p.drawPolyline(QPolygonF({{5, 21}, {5, 3}, {19, 3}, {19, 21}, {16.5, 19.5}, {14, 21}, {12, 19.5},
                                      {10, 21}, {7.5, 19.5}, {5, 21}}));
            strokeLines(p, {{8.5, 8, 15.5, 8}, {8.5, 12, 15.5, 12}, {8.5, 16, 12.5, 16}});
            return;
        case AppIconKind::barcodeScan:
            p.drawPolyline(QPolygonF({{3, 8}, {3, 3}, {8, 3}}));
            p.drawPolyline(QPolygonF({{16, 3}, {21, 3}, {21, 8}}));
            p.drawPolyline(QPolygonF({{21, 16}, {21, 21}, {16, 21}}));
            p.drawPolyline(QPolygonF({{8, 21}, {3, 21}, {3, 16}}));
            strokeLines(p, {{7.5, 8, 7.5, 16}, {10.5, 8, 10.5, 16}, {13.5, 8, 13.5, 16}, {16.5, 8, 16.5, 16}});
            return;
        case AppIconKind::calendar:
            p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
            strokeLines(p, {{3.5, 9.5, 20.5, 9.5}, {8, 3, 8, 6.5}, {16, 3, 16, 6.5}});
            return;
        case AppIconKind::moreVertical:
            // The radius of 0.8 is less than half the pen's width, so the stroke covers the centre
            // and gives a solid dot 3.6 across without a brush.
            for (const double y : {6.0, 12.0, 18.0}) p.drawEllipse(QPointF(12, y), 0.8, 0.8);
            return;
        case AppIconKind::tilesSmall:
            for (const double y : {5.0, 12.0, 19.0})
                for (const double x : {5.0, 12.0, 19.0}) p.drawEllipse(QPointF(x, y), 1.2, 1.2);
            return;
        case AppIconKind::tilesMedium:
            for (const double y : {4.0, 13.0})
                for (const double x : {4.0, 13.0}) p.drawRoundedRect(QRectF(x, y, 7, 7), 1, 1);
            return;
        case AppIconKind::tilesBig:
            // The lower pair lines up with the wide tile: 7.5 + a gap of 2 + 7.5 = 17.
            p.drawRoundedRect(QRectF(3.5, 4, 17, 8), 1, 1);
            p.drawRoundedRect(QRectF(3.5, 14, 7.5, 6), 1, 1);
            p.drawRoundedRect(QRectF(13, 14, 7.5, 6), 1, 1);
            return;
        case AppIconKind::sparkle:
            p.drawPolygon(QPolygonF({{10, 3}, {12, 9}, {18, 11}, {12, 13}, {10, 19}, {8, 13}, {2, 11}, {8, 9}}));
            strokeLines(p, {{18.5, 3, 18.5, 7}, {16.5, 5, 20.5, 5}});
            return;
        case AppIconKind::menuBook:
            p.drawRoundedRect(QRectF(5, 3.5, 14, 17), 1.5, 1.5);
            strokeLines(p, {{8.5, 8, 15.5, 8}, {8.5, 11.5, 15.5, 11.5}, {8.5, 15, 13, 15}});
            return;
        case AppIconKind::starFilled:
            // Takes the colour from the pen, so the filled star follows the icon's colour, then
            // shares the outline below. The brush lasts only until paintLineGlyph restores the
            // painter.
            p.setBrush(p.pen().color());
            [[fallthrough]];
        case AppIconKind::star:
            p.drawPolygon(QPolygonF({{12, 3}, {14.6, 8.6}, {20.6, 9.2}, {16.1, 13.3}, {17.4, 19.3}, {12, 16.2},
                                     {6.6, 19.3}, {7.9, 13.3}, {3.4, 9.2}, {9.4, 8.6}}));
            return;
        case AppIconKind::groups:
            p.drawRoundedRect(QRectF(3.5, 3.5, 7, 7), 1.5, 1.5);
            p.drawRoundedRect(QRectF(13.5, 3.5, 7, 7), 1.5, 1.5);
            p.drawRoundedRect(QRectF(3.5, 13.5, 7, 7), 1.5, 1.5);
            p.drawEllipse(QPointF(17, 17), 3.5, 3.5);
            return;
        case AppIconKind::tune:
            strokeLines(p, {{4, 7, 20, 7}, {4, 17, 20, 17}});
            p.drawEllipse(QPointF(9, 7), 2.2, 2.2);
            p.drawEllipse(QPointF(15, 17), 2.2, 2.2);
            return;
        case AppIconKind::printer:
            p.drawPolyline(QPolygonF({{7, 8}, {7, 3.5}, {17, 3.5}, {17, 8}}));
            // Open at the bottom between x = 7 and 17, where the printed sheet drawn next comes
            // out.
            p.drawPolyline(QPolygonF({{7, 17}, {4, 17}, {4, 8}, {20, 8}, {20, 17}, {17, 17}}));
            p.drawRect(QRectF(7, 13.5, 10, 7));
            return;
        case AppIconKind::openInNew:
            p.drawPolyline(QPolygonF({{11, 4.5}, {4.5, 4.5}, {4.5, 19.5}, {19.5, 19.5}, {19.5, 13}}));
            p.drawPolyline(QPolygonF({{14, 4.5}, {19.5, 4.5}, {19.5, 10}}));
            strokeLines(p, {{19.5, 4.5, 11, 13}});
            return;
    }
}

}  // namespace

void paintLineGlyph(QPainter& painter, const QRectF& box, const QColor& color,
                    const std::function<void(QPainter&)>& glyph) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Must come before the scaling, so that the box's corner counts in the caller's units and is
    // not multiplied by the scale.
    painter.translate(box.topLeft());
    // Width and height scale separately, so a box that is not square stretches the glyph. A 48 by
    // 48 box gives a factor of 2, and the pen grows with it to a stroke 4 wide.
    painter.scale(box.width() / kGrid, box.height() / kGrid);
    painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Clears a brush the caller may have set; closed shapes would otherwise be filled.
    painter.setBrush(Qt::NoBrush);
    glyph(painter);
    painter.restore();
}

QIcon paintedIcon(int size, const std::function<void(QPainter&, const QRectF&)>& paint) {
    constexpr qreal kRatio = 3;
    // A size of 20 gives a pixmap of 60 by 60 device pixels.
    QPixmap pixmap(QSize(size, size) * kRatio);
    // Set before the painter opens, so that `paint` works in logical units from 0 to `size` and Qt
    // does the enlarging.
    pixmap.setDevicePixelRatio(kRatio);
    // A new pixmap holds undefined pixels, so it has to be cleared before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, QRectF(0, 0, size, size));
    // The painter would otherwise stay open on the pixmap while the icon takes its copy.
    painter.end();
    return QIcon(pixmap);
}

void paintAppIcon(QPainter& painter, AppIconKind kind, const QRectF& box, const QColor& color) {
    paintLineGlyph(painter, box, color, [kind](QPainter& p) { drawGlyph(p, kind); });
}

QIcon appIcon(AppIconKind kind, const QColor& color, int size) {
    // Capturing by reference is enough here, as paintedIcon calls the function before it returns.
    return paintedIcon(size, [&](QPainter& painter, const QRectF& box) { paintAppIcon(painter, kind, box, color); });
}

}  // namespace morvane
