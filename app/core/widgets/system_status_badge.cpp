/*
 * Draws the badge from two values, the connection and the sync state, and reports taps and key
 * presses to one callback. setStatus is the way in for both values: it renews the tooltip, lets
 * syncSpin start or stop the ring's animation, and asks for a repaint. While the animation runs,
 * each new angle asks for another repaint, and paintEvent reads the angle back from it. Mouse
 * events go through the tap gesture, which decides whether a release counts.
 */
#include "core/widgets/system_status_badge.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/widgets/platform/desktop_animations.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

const QColor kAmber(0xF7, 0x90, 0x09);
const QColor kRed(0xDC, 0x26, 0x26);
const QColor kGreen(0x16, 0xA3, 0x4A);
const QColor kInk(0x1F, 0x29, 0x37);
const QColor kGrey(0x9C, 0xA3, 0xAF);

// A cloud filling `box`: three bumps on a flat base.
QPainterPath cloud(const QRectF& box) {
    // The parts are fractions of the box, so the cloud scales with it. In the 20 × 15 box used
    // below, the base runs from 6.75 to 13.5 down, and the bumps start at 4.5 and 1.5 and reach
    // into it.
    const double w = box.width();
    const double h = box.height();
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);  // the overlaps fill, they do not cut holes
    path.addRoundedRect(QRectF(box.left(), box.top() + h * 0.45, w, h * 0.45), h * 0.22, h * 0.22);
    path.addEllipse(QRectF(box.left() + w * 0.12, box.top() + h * 0.3, w * 0.38, h * 0.5));
    path.addEllipse(QRectF(box.left() + w * 0.34, box.top() + h * 0.1, w * 0.46, h * 0.62));
    return path.simplified();
}

void paintWifi(QPainter& painter, const QRectF& box, bool online) {
    painter.save();
    const QColor colour = online ? kGreen : kGrey;
    QPen pen(colour, 1.4);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Both arcs and the dot share this centre, 1 px above the box's bottom. In an 11 px box the
    // radii are 3.52 and 7.04, so the outer arc stays inside.
    const QPointF base(box.center().x(), box.bottom() - 1);
    for (int ring = 1; ring <= 2; ++ring) {
        const double r = box.width() * 0.32 * ring;
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: 45 to
        // 135 degrees is a quarter circle opening upwards.
        painter.drawArc(QRectF(base.x() - r, base.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    }
    painter.setBrush(colour);
    painter.drawEllipse(base, 1.2, 1.2);
    if (!online) painter.drawLine(box.topLeft(), box.bottomRight());
    painter.restore();
}

void paintMark(QPainter& painter, const QRectF& box, bool failed) {
    painter.save();
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(failed ? kRed : kGreen);
    // Drawn in by half the pen's width, so the white rim stays within the box: in 12 px, a 10.5 px
    // circle plus a 1.5 px line.
    painter.drawEllipse(box.adjusted(0.75, 0.75, -0.75, -0.75));
    QPen glyph(Qt::white, 1.5);
    glyph.setCapStyle(Qt::RoundCap);
    painter.setPen(glyph);
    const QPointF c = box.center();
    if (failed) {
        painter.drawLine(QPointF(c.x(), c.y() - 2.5), QPointF(c.x(), c.y() + 0.6));
        painter.drawPoint(QPointF(c.x(), c.y() + 2.6));
    } else {
        painter.drawPolyline(QPolygonF({QPointF(c.x() - 2.4, c.y()), QPointF(c.x() - 0.6, c.y() + 1.8),
                                        QPointF(c.x() + 2.6, c.y() - 1.8)}));
    }
    painter.restore();
}

}  // namespace

SystemStatusBadge::SystemStatusBadge(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("systemStatusBadge"));
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    m_spin.setStartValue(0.0);
    m_spin.setEndValue(360.0);
    m_spin.setDuration(kTurnMs);
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(&DesktopAnimations::instance(), &DesktopAnimations::turnedOffChanged, this,
            [this] { syncSpin(); });
    // Comes last because it calls syncSpin, which needs the animation set up; it also fills in the
    // tooltip and the accessible name, which the members' defaults do not.
    setStatus(true, SyncState::synced);
}

QString SystemStatusBadge::tooltipFor(bool online, SyncState state) {
    const QString network = online ? t(QStringLiteral("Internet connected")) : t(QStringLiteral("No internet"));
    const QString backup = state == SyncState::synced    ? t(QStringLiteral("Backup saved"))
                           : state == SyncState::syncing ? t(QStringLiteral("Syncing your data"))
                                                         : t(QStringLiteral("Backup needs attention"));
    return network + QStringLiteral(" · ") + backup;
}

void SystemStatusBadge::setStatus(bool online, SyncState state) {
    m_online = online;
    m_state = state;
    const QString tip = tooltipFor(online, state);
    setToolTip(tip);
    setAccessibleName(tip);
    // Reads m_state, so it follows the assignment above. The update after it is needed because a
    // still badge gets no repaint from the animation.
    syncSpin();
    update();
}

void SystemStatusBadge::syncSpin() {
    const bool turn = m_state == SyncState::syncing && !DesktopAnimations::turnedOff();
    if (turn) {
        // A turn under way is left alone, so hearing "syncing" again does not make the ring jump.
        if (!spinning()) m_spin.start();
        return;
    }
    m_spin.stop();
    // Back to angle 0, so a ring that must keep still rests with its arc starting at the top,
    // wherever the turn was broken off.
    m_spin.setCurrentTime(0);
}

void SystemStatusBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 2 px margin leaves room for the border and for the shadow, which lies 1 px lower.
    const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
    // A soft shadow under a white circle with a thin grey border.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(15, 23, 42, 24));
    painter.drawEllipse(circle.translated(0, 1));
    painter.setPen(QPen(QColor(0xE5, 0xE7, 0xEB), 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(circle);

    const QPointF centre = circle.center();
    if (m_state == SyncState::syncing) {
        const QRectF ring(centre.x() - 15, centre.y() - 15, 30, 30);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0xFD, 0xE6, 0xC4), 2.4));
        painter.drawEllipse(ring);
        QPen arc(kAmber, 2.4);
        arc.setCapStyle(Qt::RoundCap);
        painter.setPen(arc);
        // Angle 0 starts at the top, and subtracting turns the ring clockwise: at 90 the start is
        // 0, three o'clock. The negative span, about 100 degrees, runs clockwise as well.
        const int start = static_cast<int>(90 - m_spin.currentValue().toDouble()) * 16;
        painter.drawArc(ring, start, -static_cast<int>(360 * 0.28 * 16));
    }
    const QColor cloudColour = m_state == SyncState::synced    ? kInk
                               : m_state == SyncState::syncing ? kAmber
                                                               : kRed;
    painter.setPen(Qt::NoPen);
    painter.setBrush(cloudColour);
    painter.drawPath(cloud(QRectF(centre.x() - 10, centre.y() - 8, 20, 15)));
    // In the 42 px badge the Wi-Fi mark starts at (6, 25), lower left, and the check or
    // exclamation at (25, 5), upper right. Both come after the cloud so that they lie over it.
    paintWifi(painter, QRectF(6, height() - 6 - 11, 11, 11), m_online);
    if (m_state != SyncState::syncing) paintMark(painter, QRectF(width() - 5 - 12, 5, 12, 12), m_state == SyncState::failed);
}

void SystemStatusBadge::mousePressEvent(QMouseEvent* event) {
    m_tap.press(*event);
    QWidget::mousePressEvent(event);
}

void SystemStatusBadge::mouseDoubleClickEvent(QMouseEvent* event) {
    // QWidget's own handler would pass this on to mousePressEvent and so record a new press;
    // dropping it makes a double click run the action once.
    m_tap.doubleClick();
    event->ignore();
}

void SystemStatusBadge::mouseReleaseEvent(QMouseEvent* event) {
    // The gesture is asked first, so the recorded press is used up even when no action is set.
    if (m_tap.release(*event, *this) && m_onTap) m_onTap();
}

void SystemStatusBadge::keyPressEvent(QKeyEvent* event) {
    // Without an action the key goes on to QWidget, which leaves it for the parent.
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && m_onTap) {
        m_onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace morvane
