#include "core/widgets/busy_spinner.h"

#include <QPainter>

namespace morvane {

BusySpinner::BusySpinner(int size, double stroke, const QColor& color, QWidget* parent)
    : QWidget(parent), m_stroke(stroke), m_color(color) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn.setInterval(16);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

void BusySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_color, m_stroke, Qt::SolidLine, Qt::RoundCap));
    const double inset = m_stroke / 2;
    painter.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), -m_angle * 16, 270 * 16);
}

// Turns only while it can be seen.
void BusySpinner::showEvent(QShowEvent*) {
    m_turn.start();
}

void BusySpinner::hideEvent(QHideEvent*) {
    m_turn.stop();
}

}  // namespace morvane
