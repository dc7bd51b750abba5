// When a click on a widget that acts on its release (a tile, a row, a card) is a tap: the widget
// saw the left press itself, as a press and not as the second press of a double click, and the
// release came over it, near where the press was. A release alone is no tap: the second half of
// a double click whose first half opened a page or a sheet lands on whatever that put under the
// pointer, and a pull or a drag that began on the widget ends on it.
#pragma once

#include <QPoint>
#include <QString>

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
    // From mouseDoubleClickEvent of a widget whose taps add up (a tile that adds one item a tap),
    // with what a tap on it adds: the second press of a double click is a press of its own when
    // the first half was a tap that added the same at the same place (on this widget, or on the
    // one it stands for, made anew by that tap); any other is dropped, as doubleClick drops it.
    void secondPress(const QMouseEvent& event, const QString& adds);
    // Whether the release ends a tap on `widget`; `adds`: what the tap adds, for secondPress.
    bool release(const QMouseEvent& event, const QWidget& widget, const QString& adds = {});

private:
    std::optional<QPoint> m_pressedAt;  // of the left press that may become a tap, screen px
};

}  // namespace morvane
