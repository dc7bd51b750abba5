/*
 * Draws a progress bar from two independent animations: m_move eases the shown value towards the
 * target, and m_sheen supplies a looping phase from 0 to 1. Both only store or request a repaint;
 * paintEvent derives the whole picture from the shown value, the phase and the stalled flag. The
 * label follows the shown value, so the number counts along with the bar, while value() reports
 * the target at once.
 */
#include "features/splash/presentation/widgets/gradient_percent_bar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"

namespace morvane {

namespace {

constexpr double kMinFilled = 0.04;     // a bar that has started never looks empty
constexpr double kStalledBlock = 0.38;  // of the track
constexpr int kGap = 8;                 // between the track and its label

}  // namespace

GradientPercentBar::GradientPercentBar(QWidget* parent)
    : QWidget(parent), m_move(new QVariantAnimation(this)), m_sheen(new QVariantAnimation(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMaximumWidth(kMaxWidth);

    m_move->setDuration(kMoveMs);
    m_move->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant& shown) {
        m_shown = shown.toDouble();
        update();
    });

    m_sheen->setDuration(kSheenMs);
    m_sheen->setStartValue(0.0);
    m_sheen->setEndValue(1.0);
    m_sheen->setLoopCount(-1);
    connect(m_sheen, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

// Starts from what is on show, so a new target in mid-move causes no jump: at 0.3 on the way to
// 0.5, a call with 0.8 eases from 0.3 to 0.8. Repeating the current target leaves a running move
// alone.
void GradientPercentBar::setValue(double fraction) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (fraction == m_target) return;
    m_target = fraction;
    m_move->stop();
    m_move->setStartValue(m_shown);
    m_move->setEndValue(m_target);
    m_move->start();
}

// The target and the shown value stay untouched, so the bar returns to its progress when the stall
// ends.
void GradientPercentBar::setStalled(bool stalled) {
    if (stalled == m_stalled) return;
    m_stalled = stalled;
    update();
}

QString GradientPercentBar::labelFor(double shownFraction, bool stalled) {
    if (stalled) return QStringLiteral("—");
    const long percent = std::lround(std::clamp(shownFraction * 100.0, 0.0, 100.0));
    return QString::number(percent) + QLatin1Char('%');
}

QSize GradientPercentBar::sizeHint() const {
    return {kMaxWidth, std::max(kTrackHeight, fontMetrics().height())};
}

void GradientPercentBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The sheen loops without end, so it runs only between show and hide; otherwise a hidden bar
    // would keep its timer busy.
    m_sheen->start();
}

void GradientPercentBar::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_sheen->stop();
}

void GradientPercentBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Below 56 pixels the track shrinks to nothing instead of going negative. At the full 420 it
    // is 364 wide.
    const qreal trackWidth = std::max(0, width() - kLabelWidth - kGap);
    const QRectF track(0, (height() - kTrackHeight) / 2.0, trackWidth, kTrackHeight);
    const qreal radius = kTrackHeight / 2.0;
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, radius, radius);
    painter.fillPath(trackPath, AppFixedColors::color(AppFixedColors::kBorder));

    const double phase = m_sheen->currentValue().toDouble();
    QRectF filled = track;
    if (m_stalled) {
        // Back and forth once per sheen period.
        const double there = phase < 0.5 ? phase * 2 : (1 - phase) * 2;
        filled.setWidth(track.width() * kStalledBlock);
        // On a 364 track the block is about 138 wide and has 226 to travel; phases 0.25 and 0.75
        // both put it halfway.
        filled.moveLeft(track.left() + (track.width() - filled.width()) * there);
    } else {
        filled.setWidth(track.width() * std::clamp(m_shown, kMinFilled, 1.0));
    }
    QLinearGradient fill(filled.topLeft(), filled.topRight());
    fill.setColorAt(0, AppPalette::primaryDark());
    fill.setColorAt(1, AppPalette::primaryLight());
    QPainterPath filledPath;
    filledPath.addRoundedRect(filled, radius, radius);
    painter.fillPath(filledPath, fill);

    // A light band a third of the filled part wide, crossing it from left to right.
    const qreal band = filled.width() / 3;
    // Starts just left of the fill and ends just past its right edge, so the loop's restart is
    // unseen. For a fill 300 wide the band is 100 and moves from -100 to 300.
    const qreal bandLeft = filled.left() - band + (filled.width() + band) * phase;
    QLinearGradient sheen(bandLeft, 0, bandLeft + band, 0);
    sheen.setColorAt(0, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 90));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    painter.save();
    // Keeps the band inside the rounded ends. The clip must be undone before the label is drawn,
    // as the label lies outside the fill.
    painter.setClipPath(filledPath);
    painter.fillRect(QRectF(bandLeft, filled.top(), band, filled.height()), sheen);
    painter.restore();

    painter.setPen(AppFixedColors::color(AppFixedColors::kText));
    QFont font = painter.font();
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.drawText(QRectF(trackWidth + kGap, 0, kLabelWidth, height()), Qt::AlignRight | Qt::AlignVCenter, label());
}

}  // namespace morvane
