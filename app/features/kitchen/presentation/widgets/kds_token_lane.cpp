/*
 * Draws a lane of numbered chips and matches them to each new list of tickets. setTickets picks
 * one number size for the whole lane, drops chips whose ticket has left, updates or creates the
 * rest and lays them out in list order. A chip draws itself from shownLook, a blend between the
 * look it had and the one it is heading for. While its animation runs, each step asks for a new
 * layout as well as a repaint, so neighbouring chips move along as it grows or shrinks.
 */
#include "features/kitchen/presentation/widgets/kds_token_lane.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSet>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

#include "core/widgets/flow_layout.h"
#include "features/kitchen/presentation/widgets/kds_style.h"

namespace morvane {

namespace {

constexpr int kChipGap = 18;
// Chip width as a multiple of the number's size: 120 gives 258 pixels, 84 gives 181 and 60 gives
// 129.
constexpr double kChipWidthPerSize = 2.15;

// Blends each channel in a straight line, alpha included: share 0 gives `from`, 1 gives `to`. The
// share is not clamped, so it must stay within 0 and 1, as it does with OutCubic, which does not
// overshoot.
QColor mixed(const QColor& from, const QColor& to, double share) {
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * share),
                            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * share),
                            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * share),
                            static_cast<float>(from.alphaF() + (to.alphaF() - from.alphaF()) * share));
}

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

// The small and the grey line of a chip grow with its number, within readable bounds.
int labelPixels(double size) { return std::max(13, static_cast<int>(std::lround(size * 0.17))); }
// Size 120 gives 24 pixels and 84 gives 17; at 60 the share would be 12, so the floor of 15 holds.
int placePixels(double size) { return std::max(15, static_cast<int>(std::lround(size * 0.2))); }

}  // namespace

// Goes down in steps, so the size changes only when the count crosses a limit: a third ticket
// takes the whole lane from 120 to 84, a seventh to 60.
int kdsTokenNumberSize(qsizetype count) {
    if (count <= 2) return 120;
    if (count <= 6) return 84;
    return 60;
}

KdsTokenChip::KdsTokenChip(const KdsTicket& ticket, const QColor& color, int numberSize, bool highlighted, QWidget* parent)
    : QWidget(parent), m_ticket(ticket), m_color(color), m_numberSize(numberSize), m_highlighted(highlighted),
      m_from{static_cast<double>(numberSize), highlighted ? 1.0 : 0.0} {
    setObjectName(QStringLiteral("kdsTokenChip"));
    m_ease.setDuration(kEaseMs);
    // Start and end are equal and the animation is not started, so a new chip appears in its final
    // look. The end stays 1.0; update moves only the start.
    m_ease.setStartValue(1.0);
    m_ease.setEndValue(1.0);
    m_ease.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_ease, &QVariantAnimation::valueChanged, this, [this] {
        updateGeometry();
        // Named in full because the chip's own three-argument update hides QWidget's.
        QWidget::update();
    });
}

void KdsTokenChip::update(const KdsTicket& ticket, int numberSize, bool highlighted) {
    const bool changed = numberSize != m_numberSize || highlighted != m_highlighted;
    m_ticket = ticket;
    if (changed) {
        // Must come before the stop and the new values: shownLook needs the animation still
        // running and the old target in place. Halfway in value from 120 to 84 the chip shows 102,
        // and a change to 60 then starts from 102 without a jump.
        m_from = shownLook();
        m_numberSize = numberSize;
        m_highlighted = highlighted;
        // Starting an animation that is already running does nothing, so it is stopped first to
        // begin again from 0.
        m_ease.stop();
        m_ease.setStartValue(0.0);
        m_ease.start();
    }
    // Done even when the look is unchanged, as the ticket's text may differ. An ease already under
    // way carries on.
    updateGeometry();
    QWidget::update();
}

// When the animation is not running the share counts as 1, which gives exactly the target look,
// whatever value the animation last held.
KdsTokenChip::Look KdsTokenChip::shownLook() const {
    const double t = m_ease.state() == QAbstractAnimation::Running ? m_ease.currentValue().toDouble() : 1.0;
    const Look to{static_cast<double>(m_numberSize), m_highlighted ? 1.0 : 0.0};
    return {m_from.size + (to.size - m_from.size) * t, m_from.glow + (to.glow - m_from.glow) * t};
}

// Follows the eased size, not the target, so the flow wraps anew at each step. At size 120 the
// height is 20 + 20 + 144 + 24 + 16 = 224, at size 60 it is 20 + 13 + 72 + 15 + 16 = 136. The line
// sizes and the factor 1.2 are used again in paintEvent, so change them together.
QSize KdsTokenChip::sizeHint() const {
    const double size = shownLook().size;
    const int height = 20 + labelPixels(size) + static_cast<int>(std::lround(size * 1.2)) + placePixels(size) + 16;
    return {static_cast<int>(std::lround(size * kChipWidthPerSize)), height};
}

void KdsTokenChip::paintEvent(QPaintEvent*) {
    const Look look = shownLook();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double borderWidth = 1.5 + 1.5 * look.glow;
    // The pen is centred on the outline; pulling the box in by half its width keeps the whole
    // stroke inside the widget. The border grows from 1.5 to 3 pixels with the glow.
    const QRectF box = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    const QColor tinted = mixed(KdsStyle::kSurface, m_color, 0.18);
    painter.setBrush(mixed(KdsStyle::kSurface, tinted, look.glow));
    // A plain chip has its border at 35 % opacity; the glow brings it to the full colour while the
    // fill takes on 18 % of that colour.
    painter.setPen(QPen(mixed(withOpacity(m_color, 0.35), m_color, look.glow), borderWidth));
    painter.drawRoundedRect(box, 20, 20);

    // The chip is only 2.15 numbers wide: its margins shrink with the number, or three digits
    // would not fit at the smallest size.
    const int inset = std::max(8, static_cast<int>(std::lround(look.size * 0.14)));
    const int width = rect().width() - 2 * inset;
    int y = 12;
    QFont label = KdsStyle::font(font(), labelPixels(look.size), QFont::Bold);
    label.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    painter.setFont(label);
    painter.setPen(m_color);
    const QFontMetrics labelMetrics(label);
    painter.drawText(QRect(inset, y, width, labelMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     labelMetrics.elidedText(m_ticket.heroLabel, Qt::ElideRight, width));
    y += labelMetrics.height();

    const QFont number = KdsStyle::font(font(), static_cast<int>(std::lround(look.size)), QFont::Black);
    painter.setFont(number);
    painter.setPen(KdsStyle::kText);
    const QFontMetrics numberMetrics(number);
    // Uses the factor sizeHint reserves rather than the font's own height, so the number's row
    // matches the space asked for.
    const int numberHeight = static_cast<int>(std::lround(look.size * 1.2));
    painter.drawText(QRect(inset, y, width, numberHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     numberMetrics.elidedText(m_ticket.hero, Qt::ElideRight, width));
    y += numberHeight;

    const QFont place = KdsStyle::font(font(), placePixels(look.size), QFont::DemiBold);
    painter.setFont(place);
    painter.setPen(KdsStyle::kMuted);
    const QFontMetrics placeMetrics(place);
    painter.drawText(QRect(inset, y, width, placeMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     placeMetrics.elidedText(m_ticket.place, Qt::ElideRight, width));
}

KdsTokenLane::KdsTokenLane(const QString& title, const QString& subtitle, const QColor& color, QWidget* parent)
    : QWidget(parent), m_color(color) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(4);
    auto* heading = kdsSpaced(kdsLabel(title, this, color, 34, QFont::Black), 6);
    heading->setObjectName(QStringLiteral("kdsLaneTitle"));
    column->addWidget(heading);
    column->addWidget(kdsSpaced(kdsLabel(subtitle, this, KdsStyle::kMuted, 18), 0.5));
    column->addSpacing(20);

    m_body = new QStackedLayout;
    auto* dash = kdsLabel(QStringLiteral("—"), this, KdsStyle::kDivider.lighter(150), 120, QFont::Light);
    dash->setObjectName(QStringLiteral("kdsLaneEmpty"));
    dash->setAlignment(Qt::AlignCenter);
    // The dash goes in first and the scroll area second; setTickets switches between them by the
    // indexes 0 and 1.
    m_body->addWidget(dash);

    QScrollArea* scroll = kdsScrollArea(QStringLiteral("kdsLaneScroll"), this, Qt::Vertical);
    m_flowHost = new QWidget;
    m_flow = new FlowLayout(m_flowHost, kChipGap);
    m_flow->setContentsMargins(0, 0, 0, 0);
    // The scroll area takes ownership of the host, which is why it was created without a parent.
    scroll->setWidget(m_flowHost);
    m_body->addWidget(scroll);
    column->addLayout(m_body, 1);
}

// Expects each ticket id once: a repeat would update the same chip again and list it twice in
// m_order. Chips belong to one lane, so a ticket that moves to another lane gets a new chip there,
// with no easing across.
void KdsTokenLane::setTickets(const QList<KdsTicket>& tickets, const QSet<QString>& highlighted) {
    const int size = kdsTokenNumberSize(tickets.size());
    QSet<QString> present;
    for (const KdsTicket& ticket : tickets) present.insert(ticket.id);
    for (auto it = m_chips.begin(); it != m_chips.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        m_flow->removeWidget(it.value());
        // deleteLater waits for the event loop, so the chip is hidden at once to keep it from
        // showing until then.
        it.value()->hide();
        it.value()->deleteLater();
        it = m_chips.erase(it);
    }
    // The flow follows the snapshot's order: take every chip out and put them back in it.
    while (QLayoutItem* item = m_flow->takeAt(0)) delete item;
    m_order.clear();
    for (const KdsTicket& ticket : tickets) {
        const bool glow = highlighted.contains(ticket.id);
        // Gives null for an id without a chip, which leads to the branch that creates one.
        KdsTokenChip* chip = m_chips.value(ticket.id);
        if (chip) {
            chip->update(ticket, size, glow);
        } else {
            chip = new KdsTokenChip(ticket, m_color, size, glow, m_flowHost);
            m_chips.insert(ticket.id, chip);
        }
        m_flow->addWidget(chip);
        chip->show();
        m_order.append(ticket.id);
    }
    m_body->setCurrentIndex(tickets.isEmpty() ? 0 : 1);
}

// The hash has no order of its own, so m_order supplies it. setTickets fills both together, so
// each id listed here has its chip.
QList<KdsTokenChip*> KdsTokenLane::chips() const {
    QList<KdsTokenChip*> shown;
    for (const QString& id : m_order) shown.append(m_chips.value(id));
    return shown;
}

}  // namespace morvane
