/*
 * Paints a bill option by hand as a clickable tile, without child widgets. The title and the click
 * handling come from QAbstractButton; the detail and the active flag change together through
 * setDetail, which asks for a repaint. Painting then derives colours, icons and text positions
 * from that state and the current size.
 */
#include "features/billing/presentation/widgets/checkout_option_tile.h"

#include <QPainter>
#include <QPainterPath>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_text_colors.h"
#include "core/theme/app_fonts.h"

namespace morvane {

namespace {
constexpr int kPad = 14;
constexpr int kIcon = 22;
}  // namespace

CheckoutOptionTile::CheckoutOptionTile(AppIconKind icon, const QString& title, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CheckoutOptionTile::setDetail(const QString& detail, bool active) {
    if (detail == m_detail && active == m_active) return;
    m_detail = detail;
    m_active = active;
    // The painted detail may be cut short, so the tooltip carries it whole.
    setToolTip(detail);
    update();
}

// Room for two lines of text, a small gap and the padding: with a font 16 high, 28 + 32 + 6 = 66.
// The height is fixed by the size policy, while the width of 220 may stretch.
QSize CheckoutOptionTile::sizeHint() const {
    const QFontMetrics metrics(font());
    return {220, kPad * 2 + metrics.height() * 2 + 6};
}

void CheckoutOptionTile::paintEvent(QPaintEvent*) {
    using C = AppFixedColors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres a 1-pixel outline on whole pixels, so it stays sharp and is not
    // cut off at the edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor accent = AppPalette::primary();
    painter.setPen(QPen(m_active ? accent : C::color(C::kBorder), m_active ? 1.5 : 1));
    painter.setBrush(m_active ? AppPalette::primarySoft() : C::color(C::kSurface));
    painter.drawRoundedRect(frame, 12, 12);

    const QColor ink = m_active ? AppPalette::text().primaryOnSoft : C::color(C::kText);
    const QRectF iconBox(kPad, (height() - kIcon) / 2.0, kIcon, kIcon);
    paintAppIcon(painter, m_icon, iconBox, m_active ? ink : C::color(C::kSecondaryText));
    const QRectF markBox(width() - kPad - 18, (height() - 18) / 2.0, 18, 18);
    paintAppIcon(painter, m_active ? AppIconKind::edit : AppIconKind::addCircle, markBox, ink);

    const int textLeft = kPad + kIcon + 12;
    // Text gets what the two icons leave. In a tile 220 wide the mark starts at 188 and the text
    // at 48, so 188 - 8 - 48 = 132 pixels remain.
    const int textWidth = static_cast<int>(markBox.left()) - 8 - textLeft;
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    const QFontMetrics metrics(font());
    const int top = (height() - boldMetrics.height() - metrics.height() - 2) / 2;
    painter.setFont(bold);
    painter.setPen(ink);
    painter.drawText(QRect(textLeft, top, textWidth, boldMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     boldMetrics.elidedText(text(), Qt::ElideRight, textWidth));
    painter.setFont(font());
    painter.setPen(m_active ? ink : C::color(C::kSecondaryText));
    painter.drawText(QRect(textLeft, top + boldMetrics.height() + 2, textWidth, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(m_detail, Qt::ElideRight, textWidth));
}

}  // namespace morvane
