/*
 * Paints an icon through a stored function, which the AppIconKind constructor makes by wrapping
 * paintAppIcon.
 */
#include "core/widgets/icon_view.h"

#include <QPainter>

namespace morvane {

IconView::IconView(AppIconKind kind, std::function<QColor()> color, int size, QWidget* parent)
    : IconView([kind](QPainter& painter, const QRectF& box, const QColor& shade) { paintAppIcon(painter, kind, box, shade); },
               std::move(color), size, parent) {}

IconView::IconView(Painter paint, std::function<QColor()> color, int size, QWidget* parent)
    : QWidget(parent), m_paint(std::move(paint)), m_color(std::move(color)) {
    setFixedSize(size, size);
    // Mouse events go to the widget beneath, so an icon on a button does not swallow its clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_paint(painter, rect(), m_color());
}

}  // namespace morvane
