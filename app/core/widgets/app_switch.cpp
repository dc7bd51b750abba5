#include "core/widgets/app_switch.h"

#include <QPainter>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"

namespace morvane {
namespace {

constexpr int kWidth = 44;
constexpr int kHeight = 24;
constexpr int kKnobInset = 3;

}  // namespace

AppSwitch::AppSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize AppSwitch::sizeHint() const { return {kWidth, kHeight}; }

void AppSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(0, 0, kWidth, kHeight).translated((width() - kWidth) / 2.0, (height() - kHeight) / 2.0);
    QColor fill = isChecked() ? AppPalette::primary() : QColor(0xCB, 0xD5, 0xE1);
    if (!isEnabled()) fill.setAlphaF(0.45F);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, kHeight / 2.0, kHeight / 2.0);
    if (hasFocus()) {
        painter.setPen(QPen(AppPalette::primaryBorder(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), kHeight / 2.0 + 1, kHeight / 2.0 + 1);
        painter.setPen(Qt::NoPen);
    }
    const qreal knob = kHeight - 2 * kKnobInset;
    const qreal left = isChecked() ? track.right() - kKnobInset - knob : track.left() + kKnobInset;
    painter.setBrush(AppFixedColors::color(AppFixedColors::kSurface));
    painter.drawEllipse(QRectF(left, track.top() + kKnobInset, knob, knob));
}

}  // namespace morvane
