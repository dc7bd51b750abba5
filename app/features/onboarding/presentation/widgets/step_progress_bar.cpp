/*
 * Paints a rounded track and, over it, a fill as wide as the shown fraction. setFraction() sets
 * the target at once and animates the shown fraction towards it, with a repaint at each tick, so
 * fraction() already gives the target while the bar is still moving.
 */
#include "features/onboarding/presentation/widgets/step_progress_bar.h"

#include <QEasingCurve>
#include <QPainter>

#include <algorithm>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"

namespace morvane {

StepProgressBar::StepProgressBar(QWidget* parent) : QWidget(parent) {
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_move.setDuration(kMoveMs);
    m_move.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shown = value.toDouble();
        update();
    });
}

void StepProgressBar::setFraction(double fraction) {
    m_target = std::clamp(fraction, 0.0, 1.0);
    m_move.stop();
    m_move.setStartValue(m_shown);
    m_move.setEndValue(m_target);
    m_move.start();
}

void StepProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double radius = height() / 2.0;
    painter.setBrush(AppFixedColors::color(AppFixedColors::kBorder));
    painter.drawRoundedRect(rect(), radius, radius);
    painter.setBrush(AppPalette::primary());
    // A bar 480 pixels wide with 0.2 shown gets a fill of 96 pixels, drawn second so that it
    // covers the track.
    painter.drawRoundedRect(QRectF(0, 0, width() * m_shown, height()), radius, radius);
}

}  // namespace morvane
