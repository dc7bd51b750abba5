#include "core/widgets/choice_tile.h"

#include <QPainter>

#include "core/theme/app_fixed_colors.h"

namespace morvane {
namespace {

constexpr int kHeight = 60;
constexpr int kPadding = 16;
constexpr int kIcon = 24;
constexpr int kChevron = 20;

}  // namespace

ChoiceTile::ChoiceTile(AppIconKind icon, std::function<QColor()> iconColor, const QString& label,
                       QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_iconColor(std::move(iconColor)) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QFont ChoiceTile::labelFont() const {
    QFont label = font();
    label.setWeight(QFont::DemiBold);
    return label;
}

QSize ChoiceTile::sizeHint() const {
    return {QFontMetrics(labelFont()).horizontalAdvance(text()) + 3 * kPadding + kIcon + kChevron + 12,
            kHeight};
}

void ChoiceTile::paintEvent(QPaintEvent*) {
    using C = AppFixedColors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(C::color(C::kSurface));
    painter.drawRoundedRect(rect(), 14, 14);
    const double middle = height() / 2.0;
    paintAppIcon(painter, m_icon, QRectF(kPadding, middle - kIcon / 2.0, kIcon, kIcon), m_iconColor());
    const QRectF chevron(width() - kPadding - kChevron, middle - kChevron / 2.0, kChevron, kChevron);
    paintAppIcon(painter, AppIconKind::chevronRight, chevron, C::color(C::kSecondaryText));
    painter.setFont(labelFont());
    painter.setPen(C::color(C::kText));
    const QRectF label(kPadding + kIcon + 12, 0, chevron.left() - kPadding - kIcon - 24, height());
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, qRound(label.width())));
}

}  // namespace morvane
