/*
 * Paints a nearly opaque white layer over the parent, with a tick in a circle and a title that
 * grow and fade in together. Showing the widget raises it and starts the animation, whose ticks do
 * nothing but ask for a repaint; paintEvent() works out the whole look from the current value. An
 * event filter on the parent keeps the layer at the parent's size.
 */
#include "core/widgets/otp_verified_burst.h"

#include <QEasingCurve>
#include <QEvent>
#include <QPainter>

#include "core/theme/app_fixed_colors.h"
#include "core/widgets/app_icon.h"

namespace morvane {
namespace {

constexpr int kCircle = 92;
constexpr int kCheck = 56;
constexpr int kSpace = 16;

}  // namespace

OtpVerifiedBurst::OtpVerifiedBurst(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("otpVerifiedBurst"));
    m_burst.setStartValue(0.0);
    m_burst.setEndValue(1.0);
    m_burst.setDuration(kDurationMs);
    connect(&m_burst, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // The parent is used without a check, here and on the next line, so it must not be null.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
}

bool OtpVerifiedBurst::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void OtpVerifiedBurst::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    raise();
    m_burst.start();
}

void OtpVerifiedBurst::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painted before the opacity is set, so the white layer is there at full strength from the
    // first frame and only the circle and title fade in.
    painter.fillRect(rect(), QColor::fromRgba(0xF7FFFFFF));

    // Any paint outside the running animation gets the finished look.
    const double t = m_burst.state() == QAbstractAnimation::Running ? m_burst.currentValue().toDouble() : 1.0;
    const double scale =
        QEasingCurve(QEasingCurve::OutBack).valueForProgress(t);  // a slight overshoot at the end
    painter.setOpacity(QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t));

    QFont title = font();
    title.setPixelSize(28);
    title.setWeight(QFont::ExtraBold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    const int titleHeight = QFontMetrics(title).height();
    const double columnHeight = kCircle + kSpace + titleHeight;

    painter.translate(rect().center());
    painter.scale(scale, scale);
    // Moved up after scaling, so that the column grows from its own middle, which stays on the
    // widget's centre.
    painter.translate(0, -columnHeight / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppFixedColors::color(AppFixedColors::kSuccess));
    painter.drawEllipse(QRectF(-kCircle / 2.0, 0, kCircle, kCircle));
    paintAppIcon(painter, AppIconKind::check, QRectF(-kCheck / 2.0, (kCircle - kCheck) / 2.0, kCheck, kCheck),
                 Qt::white);
    painter.setFont(title);
    painter.setPen(QColor(0xFF14532D));
    painter.drawText(QRectF(-width() / 2.0, kCircle + kSpace, width(), titleHeight), Qt::AlignCenter,
                     QStringLiteral("Verified"));
}

}  // namespace morvane
