/*
 * Paints a small shop front in code and keeps it moving. One endless animation gives a phase from
 * 0 to 1 and back, and each tick asks for a repaint; paintEvent() derives every offset from that
 * phase, so nothing else has to be kept between frames. Drawing runs from back to front, and the
 * painter's shifts decide which parts move together.
 */
#include "features/auth/presentation/widgets/onboard_shop_art.h"

#include <QPainter>
#include <QPainterPath>

#include "core/theme/app_color_theme_settings.h"

namespace morvane {

OnboardShopArt::OnboardShopArt(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("onboardShopArt"));
    setFixedHeight(170);
    m_float.setStartValue(0.0);
    m_float.setKeyValueAt(0.5, 1.0);
    m_float.setEndValue(0.0);
    // One loop covers both ways, 5200 ms in all. The easing spans the whole loop, and as InOutSine
    // passes 0.5 at half time, the peak still falls in the middle.
    m_float.setDuration(2 * kPeriodMs);
    m_float.setEasingCurve(QEasingCurve::InOutSine);
    m_float.setLoopCount(-1);
    connect(&m_float, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    m_float.start();
}

void OnboardShopArt::paintEvent(QPaintEvent*) {
    const double phase = m_float.currentValue().toDouble();
    // Read on every paint, so a change of accent shows with the next frame.
    const QColor accent = AppColorThemeSettings::accent().primary;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double cx = width() / 2.0;

    // Two peach circles drifting against the shop, and a tilted accent bar.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFD, 0xE1, 0xD3));
    // The left circle moves from cx - 95 to cx - 89 and the right one from cx + 100 to cx + 94, so
    // they draw together as the shop rises.
    p.drawEllipse(QPointF(cx - 95 + 6 * phase, 50), 26, 26);
    p.drawEllipse(QPointF(cx + 100 - 6 * phase, 120), 18, 18);
    // Saved and restored so that the bar's shift and tilt do not carry over to the shop.
    p.save();
    p.translate(cx + 92, 36);
    p.rotate(-18);
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(-18, -4, 36, 8), 4, 4);
    p.restore();

    // Everything drawn from here on rises by up to 8 pixels as one piece; the circles and the bar
    // above are left out of it.
    p.translate(0, -8 * phase);
    const QRectF front(cx - 70, 62, 140, 96);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0xE5, 0xE7, 0xEB), 1.5));
    p.drawRoundedRect(front, 8, 8);

    // The awning: alternating stripes under a rounded top.
    const int stripes = 7;
    // The awning overhangs the front by 8 on each side: (140 + 16) / 7 is about 22.3 per stripe.
    // With an odd count both outer stripes take the accent.
    const double stripe = (front.width() + 16) / stripes;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < stripes; ++i) {
        p.setBrush(i % 2 == 0 ? accent : QColor(Qt::white));
        QPainterPath scallop;
        const double left = front.left() - 8 + i * stripe;
        scallop.addRect(QRectF(left, 40, stripe, 22));
        scallop.addEllipse(QRectF(left, 52, stripe, stripe * 0.8));
        p.drawPath(scallop);
    }

    // A window with a green "OPEN" sign, and a door.
    p.setBrush(QColor(0xDB, 0xEA, 0xFE));
    p.drawRoundedRect(QRectF(front.left() + 14, front.top() + 22, 62, 44), 4, 4);
    p.setBrush(QColor(0x16, 0xA3, 0x4A));
    const QRectF sign(front.left() + 22, front.top() + 34, 46, 18);
    p.drawRoundedRect(sign, 4, 4);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.drawText(sign, Qt::AlignCenter, QStringLiteral("OPEN"));
    p.setPen(Qt::NoPen);
    p.setBrush(accent.darker(130));
    // The door's height of 96 - 22 = 74 brings it down to the foot of the front, and its right
    // edge is 14 in, matching the window on the left.
    p.drawRoundedRect(QRectF(front.right() - 46, front.top() + 22, 32, front.height() - 22), 4, 4);
}

}  // namespace morvane
