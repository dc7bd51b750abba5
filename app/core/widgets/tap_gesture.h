// When a click on a widget that acts on its release (a tile, a row, a card) is a tap: the widget
// saw the left press itself, as a press and not as the second press of a double click, and the
// release came over it, near where the press was. A release alone is no tap: the second half of
// a double click whose first half opened a page or a sheet lands on whatever that put under the
// pointer, and a pull or a drag that began on the widget ends on it.
#pragma once

#include <QPoint>

#include <optional>

class QMouseEvent;
class QWidget;

namespace morvane {

class TapGesture final {
public:
    static constexpr int kMoveSlop = 6;  // px a tap's press may move before it is a drag

    // From the widget's mousePressEvent, mouseDoubleClickEvent and mouseReleaseEvent.
    void press(const QMouseEvent& event);
    void doubleClick() { m_pressedAt.reset(); }
    // Whether the release ends a tap on `widget`.
    bool release(const QMouseEvent& event, const QWidget& widget);

private:
    std::optional<QPoint> m_pressedAt;  // of the left press that may become a tap, screen px
};

}  // namespace morvane
