/*
 * Feeds the card's mouse events to a TapGesture, whose verdict on the release decides whether
 * opened() is sent.
 */
#include "core/widgets/list_card.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/theme/app_fixed_colors.h"

namespace morvane {

ListCard::ListCard(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

void ListCard::mousePressEvent(QMouseEvent* event) {
    m_tap.press(*event);
    QWidget::mousePressEvent(event);
}

void ListCard::mouseDoubleClickEvent(QMouseEvent* event) {
    m_tap.doubleClick();
    // Not handed to QWidget, whose default calls mousePressEvent() and would record a second
    // press.
    event->ignore();
}

void ListCard::mouseReleaseEvent(QMouseEvent* event) {
    if (m_tap.release(*event, *this)) emit opened();
    QWidget::mouseReleaseEvent(event);
}

void ListCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppFixedColors::color(AppFixedColors::kBorder), 1));
    painter.setBrush(AppFixedColors::color(AppFixedColors::kSurface));
    // The pen is centred on the path, so the half pixel keeps the whole border inside: a card 100
    // wide is outlined from 0.5 to 99.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

}  // namespace morvane
