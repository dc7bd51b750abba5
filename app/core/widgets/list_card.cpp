#include "core/widgets/list_card.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/theme/app_fixed_colors.h"

namespace morvane {

ListCard::ListCard(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

void ListCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit opened();
    QWidget::mouseReleaseEvent(event);
}

void ListCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppFixedColors::color(AppFixedColors::kBorder), 1));
    painter.setBrush(AppFixedColors::color(AppFixedColors::kSurface));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

}  // namespace morvane
