#include "core/widgets/tap_gesture.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace morvane {

namespace {

bool near(QPoint a, QPoint b) {
    const QPoint moved = a - b;
    return std::max(std::abs(moved.x()), std::abs(moved.y())) <= TapGesture::kMoveSlop;
}

// The program's last tap, when it added something: the first half of a double click whose second
// half may add again. The screens run on one thread.
struct LastTap {
    QString adds;
    QPoint at;
    quint64 time;  // of its release, ms
};
std::optional<LastTap>& lastTap() {
    static std::optional<LastTap> last;
    return last;
}

}  // namespace

void TapGesture::press(const QMouseEvent& event) {
    m_pressedAt.reset();
    if (event.button() == Qt::LeftButton) m_pressedAt = event.globalPosition().toPoint();
}

void TapGesture::secondPress(const QMouseEvent& event, const QString& adds) {
    const std::optional<LastTap> last = std::exchange(lastTap(), std::nullopt);
    m_pressedAt.reset();
    if (last && !adds.isEmpty() && last->adds == adds && near(last->at, event.globalPosition().toPoint()) &&
        event.timestamp() - last->time <= quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval()))
        press(event);
}

bool TapGesture::release(const QMouseEvent& event, const QWidget& widget, const QString& adds) {
    const std::optional<QPoint> pressedAt = std::exchange(m_pressedAt, std::nullopt);
    lastTap().reset();
    if (event.button() != Qt::LeftButton || !pressedAt || !widget.rect().contains(event.position().toPoint()) ||
        !near(event.globalPosition().toPoint(), *pressedAt))
        return false;
    if (!adds.isEmpty()) lastTap() = LastTap{adds, event.globalPosition().toPoint(), event.timestamp()};
    return true;
}

}  // namespace morvane
