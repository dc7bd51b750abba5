/*
 * Paints a white disc with a faint shadow and, on top, either an arc drawn here from m_progress or
 * the child spinner. No separate flag tells the two modes apart: whether the child is hidden is
 * the record, so setProgress and startSpinning switch modes by hiding or showing it. paintEvent
 * asks spinning() and leaves its own arc out while the child draws.
 */
#include "core/widgets/refresh_indicator.h"

#include <QPainter>

#include <algorithm>

#include "core/theme/app_palette.h"
#include "core/widgets/busy_spinner.h"

namespace morvane {

namespace {

constexpr int kArcInset = 10;  // the arc sits inside the disc, clear of its edge
constexpr int kShadow = 2;

}  // namespace

RefreshIndicator::RefreshIndicator(QWidget* parent) : QWidget(parent), m_accent(AppPalette::primary()) {
    setObjectName(QStringLiteral("refreshIndicator"));
    // 40 + 2 * 2 = 44 px a side, which leaves the shadow room around the disc.
    setFixedSize(kSize + 2 * kShadow, kSize + 2 * kShadow);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner = new BusySpinner(kSize - 2 * kArcInset, kStroke, m_accent, this);
    m_spinner->move(kShadow + kArcInset, kShadow + kArcInset);
    m_spinner->hide();
}

void RefreshIndicator::setProgress(double progress) {
    m_progress = std::clamp(progress, 0.0, 1.0);
    m_spinner->hide();
    update();
}

void RefreshIndicator::startSpinning() {
    m_progress = 1;
    m_spinner->show();
    update();
}

bool RefreshIndicator::spinning() const {
    // isHidden tells of the child's own hide or show, so the answer holds even while the indicator
    // itself is off screen, where isVisible would be false.
    return !m_spinner->isHidden();
}

void RefreshIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(kShadow, kShadow, kSize, kSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(disc.translated(0, 1).adjusted(-1, -1, 1, 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(disc);
    if (spinning()) return;
    // The arc grows with the pull and turns a little as it grows, as the spinner will.
    const double inset = kArcInset + kStroke / 2;
    painter.setPen(QPen(m_accent, kStroke, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree from three o'clock, and a negative span runs
    // clockwise. At 0.5 the start is 1440 - 960 = 480, or 30 degrees, and the span -2160, or 135
    // degrees clockwise.
    const int start = static_cast<int>(90 * 16 - m_progress * 120 * 16);
    painter.drawArc(disc.adjusted(inset, inset, -inset, -inset), start, -static_cast<int>(m_progress * 270 * 16));
}

}  // namespace morvane
