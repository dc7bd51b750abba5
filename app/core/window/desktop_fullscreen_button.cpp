/*
 * Draws the full-screen button and keeps it in step with the shared choice. A click only asks for
 * the toggle; icon, tooltip and accessible name follow from the change of `active`, so a toggle by
 * F11 reaches them the same way.
 */
#include "core/window/desktop_fullscreen_button.h"

#include <QPainter>
#include <QPainterPath>

#include <exception>

#include "core/i18n/app_language_settings.h"
#include "core/window/desktop_fullscreen.h"

namespace morvane {

namespace {

// Four corner marks pointing out (enter full screen) or in (leave it).
QIcon cornersIcon(bool pointingOut, const QColor& colour) {
    constexpr int kSize = 24;
    // Twice the pixels at ratio 2: painting still uses coordinates from 0 to 24, and the lines
    // stay sharp on dense screens.
    QPixmap pixmap(kSize * 2, kSize * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap));
    const qreal near = 5, far = 19, arm = 5;
    for (const QPointF corner : {QPointF(near, near), QPointF(far, near), QPointF(far, far), QPointF(near, far)}) {
        // Steps from the corner towards the middle. For (19, 5) they are -1 and 1: pointing out,
        // the tip is (19, 5) with arms to (14, 5) and (19, 10); pointing in, the tip is (14, 10)
        // with arms to (19, 10) and (14, 5).
        const qreal dx = corner.x() < kSize / 2 ? 1 : -1;
        const qreal dy = corner.y() < kSize / 2 ? 1 : -1;
        // Out: the corner is the tip; in: the tip sits one arm further inside.
        const QPointF tip = pointingOut ? corner : corner + QPointF(dx * arm, dy * arm);
        const qreal sx = pointingOut ? dx : -dx;
        const qreal sy = pointingOut ? dy : -dy;
        QPainterPath path(tip + QPointF(sx * arm, 0));
        path.lineTo(tip);
        path.lineTo(tip + QPointF(0, sy * arm));
        painter.drawPath(path);
    }
    return QIcon(pixmap);
}

}  // namespace

DesktopFullscreenButton::DesktopFullscreenButton(DesktopFullscreen& fullscreen, bool onDark, QWidget* parent)
    : QToolButton(parent), m_fullscreen(fullscreen), m_onDark(onDark) {
    setObjectName(QStringLiteral("desktopFullscreenButton"));
    setAutoRaise(true);
    setIconSize(QSize(24, 24));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, [this] {
        // Exceptions must not leave a slot into Qt's event loop. A failed write comes before
        // `active` changes, so the icon still tells the truth.
        try {
            m_fullscreen.toggle();
        } catch (const std::exception& error) {
            qWarning("The full-screen choice could not be stored: %s", error.what());
        }
    });
    m_listener = m_fullscreen.active.addListener([this] { refresh(); });
    refresh();
}

DesktopFullscreenButton::~DesktopFullscreenButton() {
    // The callback captures this button and must not stay behind in the notifier, which lives
    // longer.
    m_fullscreen.active.removeListener(m_listener);
}

void DesktopFullscreenButton::refresh() {
    const bool full = m_fullscreen.active.value();
    const QColor colour = m_onDark ? QColor(0xF5, 0xF7, 0xFA) : QColor(0x1B, 0x23, 0x30);
    // Shows what a click will do, not the present state.
    setIcon(cornersIcon(!full, colour));
    setToolTip(full ? t("Exit full screen") : t("Full screen"));
    setAccessibleName(toolTip());
}

}  // namespace morvane
