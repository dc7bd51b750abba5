/*
 * Builds the two forms a table takes on the floor, a detailed card and a compact tile, on a shared
 * base that turns mouse input into signals. The base stores the FloorTableView; each constructor
 * reads it once to lay out its labels, and nothing here refreshes them afterwards. With a session
 * the widgets show amount and running time, the timer being handed the caller's RunTicker; without
 * one they show seats or status. Input leaves as tapped, as moreAsked from a right click or the ⋮
 * button, and as actionChosen with the key of a card button.
 */
#include "features/restaurant/presentation/floor/floor_table_views.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/billing/qty.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "core/utils/money_text.h"
#include "core/widgets/app_refresh.h"
#include "core/widgets/tap_gesture.h"
#include "features/restaurant/presentation/floor/floor_look.h"
#include "features/restaurant/presentation/floor/run_ticker.h"
#include "features/restaurant/presentation/floor/table_run_timer.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// Adds up quantities instead of counting lines: lines of 3 and 1 give 4, and an empty order gives
// 0.
double itemCount(const TableSession& session) {
    double count = 0;
    for (const TableOrderLine& line : session.lines) count += line.quantity;
    return count;
}

}  // namespace

// An open session has no end, even if closedAt holds a value; any other status hands closedAt on
// as it stands.
std::optional<QDateTime> timerEnd(const TableSession& session) {
    if (session.status == TableSessionStatus::open) return std::nullopt;
    return session.closedAt;
}

QString wholeAmount(double amount) {
    return moneyText(amount, 0);
}

// Gives, for example, "4 guests · 7 items · Kitchen ready ×2". The kitchen part is translated on
// its own, so its translation has to keep the leading separator.
QString cardDetailLine(const TableSession& session) {
    QString line = t(QStringLiteral("%1 guests · %2 items")).arg(session.guestCount).arg(Qty::format(itemCount(session)));
    if (session.hasKitchenReady()) line += t(QStringLiteral(" · Kitchen ready ×%1")).arg(session.kitchenReadyLineCount());
    return line;
}

// The body must read m_view, since `view` has already been moved from. The table's id in the
// object name tells the widgets of different tables apart.
FloorTableWidget::FloorTableWidget(FloorTableView view, QWidget* parent) : QWidget(parent), m_view(std::move(view)) {
    setObjectName(QStringLiteral("floorTable_") + m_view.table.id);
    setCursor(Qt::PointingHandCursor);
}

// The press goes on to the floor's pull to refresh, which may start from a table.
void FloorTableWidget::mousePressEvent(QMouseEvent* event) {
    m_tap.press(*event);
    // Ignoring the event makes Qt offer it to the parent widget; an accepted press would end here.
    event->ignore();
}

// Qt sends the second press of a double click here in place of mousePressEvent, so the gesture has
// to be told separately. It is ignored for the same reason as a plain press.
void FloorTableWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    m_tap.doubleClick();
    event->ignore();
}

void FloorTableWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Checked at compile time: with a tap slop of 12 and a drag slop of 10, a move of 11 could
    // count as both.
    static_assert(TapGesture::kMoveSlop <= AppRefresh::kDragSlop, "a pull of the floor is never a tap on a table");
    if (m_tap.release(*event, *this)) emit tapped();
}

// A right click is the desktop's long press.
void FloorTableWidget::contextMenuEvent(QContextMenuEvent*) {
    emit moreAsked();
}

// The button belongs to this widget, but the caller must place it in a layout. The style sheet
// selects it by object name, so the two have to change together.
QWidget* FloorTableWidget::moreButton(const QColor& color) {
    auto* more = new QToolButton(this);
    more->setObjectName(QStringLiteral("floorTableMore"));
    more->setToolTip(t(QStringLiteral("More")));
    more->setText(QStringLiteral("⋮"));
    // Named for what it opens and for which table, where a screen reader would read its glyph.
    more->setAccessibleName(t(QStringLiteral("Options for %1")).arg(m_view.table.displayLabel()));
    more->setAutoRaise(true);
    more->setCursor(Qt::PointingHandCursor);
    more->setStyleSheet(QStringLiteral("QToolButton#floorTableMore { color: %1; font-size: 18px; font-weight: 700;"
                                       " border: none; padding: 0 4px; }")
                            .arg(color.name()));
    // The button accepts its own left clicks, so opening the options does not also count as a tap
    // on the table.
    connect(more, &QToolButton::clicked, this, &FloorTableWidget::moreAsked);
    return more;
}

TableCard::TableCard(FloorTableView view, RunTicker& ticker, QWidget* parent)
    : FloorTableWidget(std::move(view), parent) {
    // From here on only m_view is valid; `view` was moved into the base.
    const QColor color = m_view.look.color;
    const QColor dark = AppFixedColors::color(AppFixedColors::kText);
    const QColor grey = AppFixedColors::color(AppFixedColors::kSecondaryText);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 14, 10, 10);
    column->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    QLabel* caption = floorLabel(m_view.table.displayLabel(), this, color, 1.15, true);
    caption->setObjectName(QStringLiteral("floorCardCaption"));
    // An explicit minimum replaces the one Qt derives from the text, so a long caption cannot
    // force the card wider than its column.
    caption->setMinimumWidth(40);
    head->addWidget(caption, 1);
    QLabel* pill = floorLabel(t(m_view.look.text), this, color, 0.85, true);
    pill->setObjectName(QStringLiteral("floorCardStatus"));
    pill->setStyleSheet(QStringLiteral("QLabel#floorCardStatus { background: %1; border-radius: 9px; padding: 2px 8px; }")
                            .arg(tint(color, 0.16).name()));
    head->addWidget(pill);
    head->addWidget(moreButton(color));
    column->addLayout(head);
    if (m_view.showFloor) column->addWidget(floorLabel(m_view.table.floorLabel(), this, grey, 0.85));
    // Takes up the spare height, which keeps the lines and buttons below at the bottom of the
    // card.
    column->addStretch(1);
    // Points into m_view's own optional, so it holds only while that session is not replaced; it
    // is used only within this constructor.
    const TableSession* session = m_view.session ? &*m_view.session : nullptr;
    if (!session) {
        // For a capacity of 4 this gives "4 seats", or "Reserved · 4 seats" when reserved; a table
        // being cleaned drops the seat count altogether.
        QString seats = t(QStringLiteral("%1 seats")).arg(m_view.table.capacity);
        if (m_view.table.status == TableStatus::reserved) seats = t(QStringLiteral("Reserved")) + QStringLiteral(" · ") + seats;
        if (m_view.table.status == TableStatus::cleaning) seats = t(QStringLiteral("Needs cleaning"));
        QLabel* line = floorLabel(seats, this, grey, 0.95);
        line->setObjectName(QStringLiteral("floorCardSeats"));
        column->addWidget(line);
    } else {
        QLabel* amount = floorLabel(wholeAmount(session->subtotal()), this, dark, 1.35, true);
        amount->setObjectName(QStringLiteral("floorCardAmount"));
        column->addWidget(amount);
        m_timer = new TableRunTimer(ticker, session->openedAt, timerEnd(*session), this);
        // The palette is copied and one role changed, so the timer keeps its other colours.
        QPalette palette = m_timer->palette();
        palette.setColor(QPalette::WindowText, dark);
        m_timer->setPalette(palette);
        m_timer->setFont(AppFonts::scaled(font(), 1.0));
        column->addWidget(m_timer);
        QLabel* details = floorLabel(cardDetailLine(*session), this, grey, 0.85);
        details->setObjectName(QStringLiteral("floorCardDetails"));
        details->setMinimumWidth(10);
        column->addWidget(details);
    }
    // A table without a session counts as having no items.
    const CardButtons buttons = cardButtonsFor(m_view.table, session && session->hasItems(), m_view.context);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    const QColor accent = AppPalette::primary();
    const auto button = [this, row](const CardButton& wanted, const QString& style) {
        auto* b = new QPushButton(wanted.label, this);
        b->setObjectName(QStringLiteral("floorCard_") + wanted.action);
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(34);
        b->setStyleSheet(style);
        // The key is copied into the handler because `wanted` refers to the local `buttons`, which
        // is gone by the time anyone clicks.
        connect(b, &QPushButton::clicked, this, [this, id = wanted.action] { emit actionChosen(id); });
        // Equal stretch splits the row evenly between two buttons and lets a lone primary button
        // fill it.
        row->addWidget(b, 1);
    };
    button(buttons.primary, QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                           " font-weight: 600; padding: 0 6px; }")
                                .arg(accent.name()));
    if (buttons.secondary)
        button(*buttons.secondary, QStringLiteral("QPushButton { background: white; color: #B91C1C; border: 1px solid #DC2626;"
                                                  " border-radius: 8px; font-weight: 600; padding: 0 6px; }"));
    column->addLayout(row);
}

void TableCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_view.look.color;
    QPainterPath shape;
    // The half-pixel inset keeps the 1-pixel outline, which is drawn centred on the path, inside
    // the widget: at a width of 200 the path runs from 0.5 to 199.5 and the stroke from 0 to 200.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(shape, tint(color, 0.10));
    painter.setPen(QPen(tint(color, 0.28), 1));
    painter.drawPath(shape);
    // The clip makes the 4-pixel strip follow the rounded top corners. It comes after the outline,
    // whose outer half it would otherwise cut away.
    painter.setClipPath(shape);
    painter.fillRect(QRect(0, 0, width(), 4), color);
}

FloorTile::FloorTile(FloorTableView view, RunTicker& ticker, QWidget* parent)
    : FloorTableWidget(std::move(view), parent) {
    const TableSession* session = m_view.session ? &*m_view.session : nullptr;
    // Worked out once here and kept for paintEvent. It can differ from the look's colour, so the
    // texts on it are white instead of taking that colour.
    m_fill = floorTileFill(m_view.table, session);
    const QColor white(Qt::white);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 4, 10);
    column->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(moreButton(white));
    column->addLayout(top);
    QLabel* caption = floorLabel(m_view.table.displayLabel(), this, white, 1.15, true);
    caption->setObjectName(QStringLiteral("floorTileCaption"));
    caption->setAlignment(Qt::AlignCenter);
    caption->setMinimumWidth(20);
    column->addWidget(caption);
    column->addStretch(1);
    if (!session) {
        // Only an available table shows its seats; the others without a session show their status
        // word, such as "Reserved" for a reserved one.
        const QString line = m_view.table.status == TableStatus::available
                                 ? t(QStringLiteral("%1 seats")).arg(m_view.table.capacity)
                                 : t(m_view.look.text);
        QLabel* label = floorLabel(line, this, white, 0.95, true);
        label->setObjectName(QStringLiteral("floorTileLine"));
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    } else {
        m_timer = new TableRunTimer(ticker, session->openedAt, timerEnd(*session), this);
        m_timer->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        m_timer->setFont(AppFonts::scaled(font(), 1.1));
        QPalette palette = m_timer->palette();
        palette.setColor(QPalette::WindowText, white);
        m_timer->setPalette(palette);
        column->addWidget(m_timer);
        QLabel* amount = floorLabel(wholeAmount(session->subtotal()), this, white, 1.1, true);
        amount->setObjectName(QStringLiteral("floorTileAmount"));
        amount->setAlignment(Qt::AlignCenter);
        column->addWidget(amount);
    }
}

void FloorTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // No outline is drawn on the tile, so the path can use the full rectangle without the card's
    // inset.
    shape.addRoundedRect(QRectF(rect()), 14, 14);
    painter.fillPath(shape, m_fill);
}

}  // namespace morvane
