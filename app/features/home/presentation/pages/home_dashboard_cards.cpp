/*
 * Paints the dashboard's clickable cards by hand and turns mouse gestures into one stored action.
 * The base class passes press, double click and release to a gesture tracker and runs the action
 * when the release counts as a tap. The derived cards hold their data and draw it in fixed pixel
 * positions over a shared rounded background. Because their texts are painted rather than held in
 * child labels, the figure card and the action tile also hand them to accessibility when they are
 * built.
 */
#include "features/home/presentation/pages/home_dashboard_cards.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/theme/app_fixed_colors.h"
#include "core/widgets/elided_text.h"
#include "features/home/domain/home_dashboard_rules.h"

namespace morvane {

namespace {

// Changes its own by-value copy, so the card's stored colour stays opaque for the icon drawn over
// the tint.
QColor tintOf(QColor color, double alpha) {
    color.setAlphaF(alpha);
    return color;
}

// The given point becomes the centre of the badge, not its corner. A text 7 pixels wide needs 17
// and is raised to 18, which makes a circle; one 14 wide gives a pill of 24. Font, pen and brush
// stay changed afterwards, so callers paint the badge last.
void paintBadge(QPainter& painter, const QPointF& topRight, const QString& text) {
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(11);
    painter.setFont(font);
    const qreal width = std::max<qreal>(18, QFontMetricsF(font).horizontalAdvance(text) + 10);
    const QRectF box(topRight.x() - width / 2, topRight.y() - 9, width, 18);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(QColor(AppFixedColors::kError));
    painter.drawRoundedRect(box, 9, 9);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

TappableCard::TappableCard(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {
    // Set once here, since the action is fixed at construction; a card without one keeps the
    // ordinary cursor.
    if (m_onTap) setCursor(Qt::PointingHandCursor);
}

void TappableCard::tap() {
    if (m_onTap) m_onTap();
}

void TappableCard::mousePressEvent(QMouseEvent* event) {
    m_tap.press(*event);
    // Accepting the press makes this card the mouse grabber, so the release arrives here even if
    // the pointer has left it.
    event->accept();
}

// Qt sends the second press of a quick pair as a double click, not as a press, so the tracker has
// to be told separately. Ignoring the event lets it go on to the parent.
void TappableCard::mouseDoubleClickEvent(QMouseEvent* event) {
    m_tap.doubleClick();
    event->ignore();
}

void TappableCard::mouseReleaseEvent(QMouseEvent* event) {
    if (m_tap.release(*event, *this)) tap();
}

void TappableCard::paintCard(QPainter& painter, const QColor& fill, const QColor& border, int radius) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // A pen 1 wide straddles its path, so the half pixel inset keeps the whole border inside the
    // widget. At a width of 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 1 and 99
    // to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

DashboardBell::DashboardBell(std::function<void()> onTap, QWidget* parent) : TappableCard(std::move(onTap), parent) {
    setObjectName(QStringLiteral("dashboard_notifications"));
    setFixedSize(44, 44);
}

void DashboardBell::setCount(int count) {
    m_count = count;
    update();
}

void DashboardBell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(AppFixedColors::kBorder), 1));
    painter.setBrush(QColor(AppFixedColors::kSurface));
    painter.drawEllipse(QRectF(2, 6, 36, 36));
    paintHomeIcon(painter, HomeIcon::bell, QRectF(10, 14, 20, 20), QColor(AppFixedColors::kText));
    // The circle ends at x 38 and starts at y 6 to leave room here: an 18 pixel badge centred on
    // (33, 10) covers x 24 to 42 and y 1 to 19.
    if (m_count > 0) paintBadge(painter, QPointF(33, 10), countBadgeText(m_count));
}

OverviewCard::OverviewCard(FigureCardData data, std::function<void()> onTap, QWidget* parent)
    : TappableCard(std::move(onTap), parent), m_data(std::move(data)) {
    setMinimumHeight(96);
    setAccessibleName(m_data.label);
}

void OverviewCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCard(painter, QColor(AppFixedColors::kSurface), QColor(AppFixedColors::kBorder), 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tintOf(m_data.color, 0.12));
    painter.drawRoundedRect(QRectF(14, 14, 36, 36), 10, 10);
    paintHomeIcon(painter, m_data.icon, QRectF(22, 22, 20, 20), m_data.color);
    QFont label = font();
    painter.setFont(label);
    painter.setPen(QColor(AppFixedColors::kSecondaryText));
    // The text starts at 60, right of the icon box, and keeps 14 free at the right edge, hence 74:
    // a card 200 wide leaves 126 for it.
    painter.drawText(QRectF(60, 14, width() - 74, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(m_data.label, Qt::ElideRight, width() - 74));
    if (m_data.loading) {
        painter.setBrush(QColor(AppFixedColors::kBorder));
        painter.drawRoundedRect(QRectF(60, 46, 64, 14), 4, 4);
        return;
    }
    QFont value = font();
    value.setBold(true);
    value.setPixelSize(22);
    painter.setFont(value);
    painter.setPen(QColor(AppFixedColors::kText));
    painter.drawText(QRectF(60, 36, width() - 74, 34), Qt::AlignLeft | Qt::AlignVCenter, m_data.value);
}

HomeActionTile::HomeActionTile(ActionTileData data, std::function<void()> onTap, QWidget* parent)
    : TappableCard(std::move(onTap), parent), m_data(std::move(data)) {
    setAccessibleName(m_data.title + QStringLiteral(". ") + m_data.subtitle);
    // The subtitle is not painted, so a sighted user reaches it through this tooltip.
    setToolTip(m_data.subtitle);
}

void HomeActionTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCard(painter, QColor(AppFixedColors::kSurface), QColor(AppFixedColors::kBorder), 14);
    // In a tile 120 wide the square covers x 40 to 80, and the inset of 9 leaves the icon 22
    // pixels.
    const QRectF square(width() / 2.0 - 20, 10, 40, 40);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tintOf(m_data.color, 0.14));
    painter.drawRoundedRect(square, 12, 12);
    paintHomeIcon(painter, m_data.icon, square.adjusted(9, 9, -9, -9), m_data.color);
    QFont title = font();
    title.setPixelSize(12);
    title.setWeight(QFont::DemiBold);
    // Broken with the same font that is painted below; other metrics would let a line outgrow the
    // tile's width less 6 on either side.
    const QStringList lines = elidedLines(m_data.title, title, width() - 12, 2);
    painter.setFont(title);
    painter.setPen(QColor(AppFixedColors::kText));
    painter.drawText(QRectF(6, 54, width() - 12, height() - 56), Qt::AlignHCenter | Qt::AlignTop, lines.join(u'\n'));
    if (!m_data.badge.isEmpty()) paintBadge(painter, square.topRight() + QPointF(-2, 2), m_data.badge);
}

}  // namespace morvane
