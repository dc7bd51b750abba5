#include "core/widgets/app_select_chip.h"

#include <QPainter>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/theme/contrast.h"

namespace morvane {
namespace {

constexpr int kPaddingX = 6;
constexpr int kLabelPaddingX = 8;  // inside the pill, either side of the label
constexpr int kHeight = 32;

QColor faded(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

}  // namespace

AppSelectChip::AppSelectChip(const QString& label, bool selected, std::function<void()> onSelected,
                             std::optional<QColor> color, QWidget* parent)
    : QAbstractButton(parent), m_selected(selected), m_color(std::move(color)) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [onSelected = std::move(onSelected)] {
        if (onSelected) onSelected();
    });
}

void AppSelectChip::setSelected(bool selected) {
    m_selected = selected;
    update();
}

QColor AppSelectChip::color() const {
    return m_color.value_or(AppPalette::primary());
}

QFont AppSelectChip::labelFont() const {
    QFont label = font();
    label.setPixelSize(13);
    label.setWeight(QFont::Bold);
    return label;
}

QSize AppSelectChip::sizeHint() const {
    return {QFontMetrics(labelFont()).horizontalAdvance(text()) + 2 * (kPaddingX + kLabelPaddingX), kHeight};
}

AppSelectChipLook AppSelectChip::lookFor(bool selected, const QColor& color) {
    using C = AppFixedColors;
    const QColor surface = C::color(C::kSurface);
    if (!selected) return {surface, C::color(C::kBorder), C::color(C::kText)};
    const QColor fill = over(faded(color, 0.12), surface);
    // The label keeps the chip's colour, darkened where that is too faint on its own tint.
    return {fill, faded(color, 0.4), readableOn(color, fill)};
}

void AppSelectChip::paintEvent(QPaintEvent*) {
    const AppSelectChipLook look = lookFor(m_selected, color());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(look.border, 1));
    painter.setBrush(look.fill);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.setFont(labelFont());
    painter.setPen(look.label);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace morvane
