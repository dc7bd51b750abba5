#include "core/widgets/tap_gesture.h"

#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace morvane {

void TapGesture::press(const QMouseEvent& event) {
    m_pressedAt.reset();
    if (event.button() == Qt::LeftButton) m_pressedAt = event.globalPosition().toPoint();
}

bool TapGesture::release(const QMouseEvent& event, const QWidget& widget) {
    const std::optional<QPoint> pressedAt = std::exchange(m_pressedAt, std::nullopt);
    if (event.button() != Qt::LeftButton || !pressedAt || !widget.rect().contains(event.position().toPoint()))
        return false;
    const QPoint moved = event.globalPosition().toPoint() - *pressedAt;
    return std::max(std::abs(moved.x()), std::abs(moved.y())) <= kMoveSlop;
}

}  // namespace morvane
