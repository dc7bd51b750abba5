/*
 * Draws action cards and arranges them in a grid whose column count follows its width. The grid
 * creates its cards once, from the actions it is given, and starts with one column; each resize
 * works out the count again and moves the cards only when it changes. A card paints itself
 * entirely and runs its action when clicked.
 */
#include "features/inventory/presentation/widgets/inventory_desk_grid.h"

#include <QGridLayout>
#include <QPainter>
#include <QResizeEvent>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"

namespace morvane {

InventoryDeskCard::InventoryDeskCard(const InventoryDeskAction& action, QWidget* parent)
    : QPushButton(parent), m_title(action.title), m_subtitle(action.subtitle), m_color(QColor::fromRgba(action.color)) {
    if (!action.key.isEmpty()) setObjectName(action.key);
    // The title is only painted and never set as the button's text, so a screen reader needs it
    // here.
    setAccessibleName(action.title);
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The action is copied into the connection, so the caller's list needn't outlive the card. An
    // empty one makes the click do nothing.
    connect(this, &QPushButton::clicked, this, [run = action.run] {
        if (run) run();
    });
}

void InventoryDeskCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel border on whole pixels and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(underMouse() || hasFocus() ? m_color : AppFixedColors::color(AppFixedColors::kBorder));
    painter.setBrush(AppFixedColors::color(AppFixedColors::kSurface));
    painter.drawRoundedRect(box, 14, 14);

    const QRectF mark(16, (height() - 44) / 2.0, 44, 44);
    QColor soft = m_color;
    soft.setAlphaF(0.12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(soft);
    painter.drawRoundedRect(mark, 12, 12);
    QFont initial = font();
    initial.setBold(true);
    initial = AppFonts::scaled(initial, 1.3);
    painter.setFont(initial);
    painter.setPen(m_color);
    painter.drawText(mark, Qt::AlignCenter, m_title.left(1));

    const int left = static_cast<int>(mark.right()) + 14;
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    painter.setFont(bold);
    painter.setPen(AppFixedColors::color(AppFixedColors::kText));
    // The text starts at 16 + 44 + 14 = 74 and stops 16 short of the right edge; longer text is
    // cut with an ellipsis.
    const int textWidth = width() - left - 16;
    painter.drawText(QRect(left, height() / 2 - boldMetrics.height() - 1, textWidth, boldMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, boldMetrics.elidedText(m_title, Qt::ElideRight, textWidth));
    painter.setFont(font());
    painter.setPen(AppFixedColors::color(AppFixedColors::kSecondaryText));
    painter.drawText(QRect(left, height() / 2 + 2, textWidth, fontMetrics().height()), Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(m_subtitle, Qt::ElideRight, textWidth));
}

InventoryDeskGrid::InventoryDeskGrid(const std::vector<InventoryDeskAction>& actions, QWidget* parent)
    : QWidget(parent), m_grid(new QGridLayout(this)) {
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(kSpacing);
    for (const InventoryDeskAction& action : actions) m_cards.push_back(new InventoryDeskCard(action, this));
    place(1);
}

int InventoryDeskGrid::columnsFor(int width) {
    // The fewest columns that keep every tile at or under the widest one.
    const int columns = (width + kSpacing + kMaxTileWidth + kSpacing - 1) / (kMaxTileWidth + kSpacing);
    return std::max(1, columns);
}

void InventoryDeskGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int columns = columnsFor(event->size().width());
    if (columns != m_columns) place(columns);
}

// `columns` must be at least 1, as it divides the card index. Going from three columns to two
// moves the card at index 3 from row 1, column 0 to row 1, column 1.
void InventoryDeskGrid::place(int columns) {
    m_columns = columns;
    for (InventoryDeskCard* card : m_cards) m_grid->removeWidget(card);
    // A grid layout doesn't drop columns once used, so an old stretch would keep space for an
    // empty column.
    for (int c = 0; c < m_grid->columnCount(); ++c) m_grid->setColumnStretch(c, 0);
    for (std::size_t i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
    for (int c = 0; c < columns; ++c) m_grid->setColumnStretch(c, 1);
}

}  // namespace morvane
