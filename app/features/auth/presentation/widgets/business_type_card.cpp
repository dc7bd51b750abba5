/*
 * Draws one tile of a single-choice grid and leaves the choosing to its owner, which calls
 * setSelected() on the cards. That call brings the button's checked state into line, records the
 * choice and starts the badge animation, whose ticks ask for repaints. paintEvent() takes the
 * border and badge from the recorded choice, not from the checked state, so a click alone changes
 * neither.
 */
#include "features/auth/presentation/widgets/business_type_card.h"

#include <QPainter>

#include "core/business/business_type_color.h"
#include "core/widgets/app_icon.h"
#include "features/auth/presentation/widgets/wa_style.h"

namespace morvane {

BusinessTypeCard::BusinessTypeCard(BusinessTypeOption option, QWidget* parent)
    : QAbstractButton(parent), m_option(std::move(option)) {
    setObjectName(QStringLiteral("typeCard_") + m_option.id);
    setText(m_option.label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(118);
    m_badge.setStartValue(0.0);
    m_badge.setEndValue(1.0);
    m_badge.setDuration(200);
    // OutBack runs a little past 1 before settling, so the badge briefly swells beyond its radius
    // of 10; its centre lies 14 inside the card's edges, which leaves room for that.
    m_badge.setEasingCurve(QEasingCurve::OutBack);
    connect(&m_badge, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void BusinessTypeCard::setSelected(bool selected) {
    // The chosen card is the checked one, which a screen reader says of it; a click toggles the
    // check before the page decides, so it is set again either way.
    setChecked(selected);
    // Selecting the chosen card again must not replay the badge.
    if (selected == m_selected) return;
    m_selected = selected;
    if (selected) m_badge.start();
    update();
}

void BusinessTypeCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor violet = QColor::fromRgba(WaColors::kViolet);
    // The chosen border is 2 wide and reaches 1 outside this rectangle; the 1.5 inset keeps it
    // from being clipped.
    const QRectF card = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(m_selected ? QPen(violet, 2) : QPen(QColor(0xE5, 0xE7, 0xEB), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, 14, 14);

    QColor tint = businessTypeColor(m_option.id);
    tint.setAlphaF(0.14);
    const QRectF square(card.center().x() - 24, card.top() + 12, 48, 48);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(square, 12, 12);
    QFont emoji = font();
    emoji.setPixelSize(26);
    p.setFont(emoji);
    p.setPen(Qt::black);
    p.drawText(square, Qt::AlignCenter, m_option.icon);

    p.setFont(waSans(700, 12));
    p.setPen(QColor::fromRgba(WaColors::kInk));
    // At the fixed height of 118 the square ends at 61.5, so the label box runs from 67.5 to
    // 112.5, 4 above the card's lower edge.
    const QRectF labelBox(card.left() + 6, square.bottom() + 6, card.width() - 12, card.bottom() - square.bottom() - 10);
    p.drawText(labelBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_option.label);

    if (!m_selected) return;
    // Once the animation is not running the badge is drawn at full size.
    const double grow = m_badge.state() == QAbstractAnimation::Running ? m_badge.currentValue().toDouble() : 1.0;
    const double radius = 10 * grow;
    const QPointF centre(card.right() - 14, card.top() + 14);
    p.setBrush(violet);
    p.drawEllipse(centre, radius, radius);
    paintAppIcon(p, AppIconKind::check, QRectF(centre.x() - radius * 0.7, centre.y() - radius * 0.7, radius * 1.4,
                                               radius * 1.4), Qt::white);
}

}  // namespace morvane
