/*
 * Builds a ticket's card from labels, tappable line rows and a bump button, and keeps its age,
 * lateness and height current. The constructor copies the ticket and sets the first age; later
 * showAge calls recompute both from that copy and restyle only when the lateness changes. Presses
 * are shared by depth: a row or the button takes its own, and what no child takes reaches the
 * card. Rows and card each track taps with their own TapGesture and report through callbacks, so
 * the owner decides what a tap does.
 */
#include "features/kitchen/presentation/widgets/kds_ticket_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_style_sheet.h"
#include "features/restaurant/domain/table_caption.h"

namespace morvane {

namespace {

// Where a ticket goes, as the kitchen reads it: a table's caption ("Table 3") and the counter's
// own words in the language of the screens, a place the shop named as it stands.
QString shownPlace(const QString& place) {
    // The match includes the trailing space and is case-sensitive, so a name such as "Tables"
    // takes the t() path.
    return place.startsWith(u"Table ") ? shownTableCaption(place) : t(place);
}

}  // namespace

KdsLineRow::KdsLineRow(const KdsLine& line, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("kdsLine"));
    setCursor(Qt::PointingHandCursor);
    // Served greys and strikes the line through, ready only turns the quantity green, and a line
    // with another status keeps the plain look.
    const bool served = line.status == QStringLiteral("served");
    const bool ready = line.status == QStringLiteral("ready");

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(10);
    auto* qty = kdsLabel(line.qty, this, ready ? KdsStyle::kGreen : KdsStyle::kText, 22, QFont::Bold);
    qty->setObjectName(QStringLiteral("kdsLineQty"));
    // A fixed width starts the dish names of all rows at the same left edge, however long the
    // quantity is.
    qty->setFixedWidth(44);
    qty->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* name = kdsLabel(line.name, this, served ? KdsStyle::kMuted : KdsStyle::kText, 18, QFont::DemiBold);
    name->setObjectName(QStringLiteral("kdsLineName"));
    // Wrapping makes the row's height depend on its width, which heightAtItsWidth on the card has
    // to allow for.
    name->setWordWrap(true);
    if (served) {
        for (QLabel* label : {qty, name}) {
            QFont font = label->font();
            font.setStrikeOut(true);
            label->setFont(font);
        }
    }
    auto* text = new QVBoxLayout;
    text->setSpacing(0);
    text->addWidget(name);
    if (!line.note.isEmpty()) {
        auto* note = kdsLabel(line.note, this, KdsStyle::kNote, 14);
        QFont font = note->font();
        font.setItalic(true);
        note->setFont(font);
        note->setWordWrap(true);
        text->addWidget(note);
    }
    row->addWidget(qty, 0, Qt::AlignTop);
    row->addLayout(text, 1);
}

// Taking the press is what sends the release here rather than to the card.
void KdsLineRow::mousePressEvent(QMouseEvent* event) {
    m_tap.press(*event);
    event->accept();
}

// QWidget's default would pass a double click on to mousePressEvent and so begin another press;
// this tells the gesture instead. Ignoring the event lets Qt offer it to the card, so the card's
// gesture hears of it too.
void KdsLineRow::mouseDoubleClickEvent(QMouseEvent* event) {
    m_tap.doubleClick();
    event->ignore();
}

void KdsLineRow::mouseReleaseEvent(QMouseEvent* event) {
    // The base class ignores the event, which lets it travel on to the card, where the card's own
    // m_tap judges it.
    if (!m_tap.release(*event, *this)) return QWidget::mouseReleaseEvent(event);
    event->accept();  // the line's own press, not the card's bump
    if (m_onTap) m_onTap();
}

KdsTicketCard::KdsTicketCard(const KdsTicket& ticket, const QDateTime& now, std::function<void()> onBump,
                             std::function<void(const KdsLine&)> onLine, QWidget* parent)
    : QFrame(parent), m_ticket(ticket), m_onBump(std::move(onBump)) {
    setObjectName(QStringLiteral("kdsTicketCard"));
    setCursor(Qt::PointingHandCursor);
    const QColor accent = KdsStyle::columnAccent(ticket.column);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    // topRow creates m_age, so it has to run before the age is set below.
    column->addWidget(topRow(ticket));
    m_lateness = KdsStyle::lateness(ticket.column, KdsStyle::ageMinutes(ticket.createdAtMs, now));
    m_age->setText(KdsStyle::age(ticket.createdAtMs, now));
    // Called directly because showAge restyles only on a change: a new card that is on time
    // matches the starting value of m_lateness and would stay unstyled.
    showLateness();
    if (!ticket.note.isEmpty()) {
        auto* note = kdsLabel(ticket.note, this, KdsStyle::kNote, 15);
        note->setObjectName(QStringLiteral("kdsTicketNote"));
        QFont font = note->font();
        font.setItalic(true);
        note->setFont(font);
        note->setWordWrap(true);
        column->addWidget(note);
    }
    for (const KdsLine& line : ticket.lines) {
        // The row's callback holds its own copies of the line and of onLine, since it runs long
        // after the constructor's arguments are gone.
        column->addWidget(new KdsLineRow(line, [onLine, line] { if (onLine) onLine(line); }, this));
    }
    auto* button = new QPushButton(KdsStyle::buttonLabel(ticket.column), this);
    button->setObjectName(QStringLiteral("kdsBumpButton"));
    button->setMinimumHeight(52);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(KdsStyle::font(button->font(), 17, QFont::Black));
    button->setStyleSheet(QStringLiteral("#kdsBumpButton { background: %1; color: %2; border: none; border-radius: 10px;"
                                         " letter-spacing: 1px; } #kdsBumpButton:pressed { background: %3; }")
                              .arg(accent.name(), KdsStyle::kBackground.name(), accent.darker(120).name()));
    // The button takes its own left click, so the card's release handler does not see it and the
    // ticket is bumped once.
    connect(button, &QPushButton::clicked, this, [this] { if (m_onBump) m_onBump(); });
    column->addSpacing(4);
    column->addWidget(button);
}

void KdsTicketCard::showAge(const QDateTime& now) {
    m_age->setText(KdsStyle::age(m_ticket.createdAtMs, now));  // the same text costs nothing
    const KdsLateness lateness = KdsStyle::lateness(m_ticket.column, KdsStyle::ageMinutes(m_ticket.createdAtMs, now));
    // Setting a style sheet makes Qt restyle the card and its children, so it is done only when a
    // limit is crossed. A fresh ticket going from 11 to 12 minutes is restyled; from 12 to 13 only
    // its text changes.
    if (lateness == m_lateness) return;
    m_lateness = lateness;
    showLateness();
}

// Reads m_lateness and m_age, so both must be set first. The card's rule is tied to its object
// name, which keeps the border and fill off the labels and rows inside it.
void KdsTicketCard::showLateness() {
    setStyleSheet(QStringLiteral("#kdsTicketCard { background: %1; border: 2px solid %2; border-radius: 14px; }")
                      .arg(KdsStyle::kSurface.name(), styleColor(KdsStyle::borderColor(m_ticket.column, m_lateness), 0.85)));
    m_age->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(KdsStyle::ageColor(m_lateness).name()));
}

QWidget* KdsTicketCard::topRow(const KdsTicket& ticket) {
    auto* top = new QWidget(this);
    // Neither this widget nor its labels get mouse events, so a press on the number or the age
    // lands on the card itself.
    top->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    auto* hero = new QVBoxLayout;
    hero->setSpacing(0);
    auto* heroLabel = kdsLabel(t(ticket.heroLabel), top, KdsStyle::columnAccent(ticket.column), 12, QFont::Bold);
    kdsSpaced(heroLabel, 1.5);
    auto* heroNumber = kdsLabel(ticket.hero, top, KdsStyle::kText, 34, QFont::Bold);
    heroNumber->setObjectName(QStringLiteral("kdsHero"));
    hero->addWidget(heroLabel);
    hero->addWidget(heroNumber);
    row->addLayout(hero);
    // The stretch takes the spare width and pushes the facts to the right edge.
    row->addStretch(1);

    auto* facts = new QVBoxLayout;
    facts->setSpacing(2);
    // Left empty here; the constructor and showAge fill it in.
    m_age = kdsLabel(QString(), top, KdsStyle::kText, 18, QFont::Bold);
    m_age->setObjectName(QStringLiteral("kdsAge"));
    auto* place = kdsLabel(shownPlace(ticket.place), top, KdsStyle::kText, 15, QFont::DemiBold);
    place->setObjectName(QStringLiteral("kdsPlace"));
    facts->addWidget(m_age, 0, Qt::AlignRight);
    facts->addWidget(place, 0, Qt::AlignRight);
    if (!ticket.detail.isEmpty()) {
        auto* detail = kdsLabel(ticket.detail, top, KdsStyle::kMuted, 13);
        detail->setObjectName(QStringLiteral("kdsDetail"));
        facts->addWidget(detail, 0, Qt::AlignRight);
    }
    row->addLayout(facts);
    return top;
}

QSize KdsTicketCard::sizeHint() const {
    const QMargins frame = contentsMargins();
    // The layout's own hint leaves out the card's contents margins, so they are added to the
    // width. The height needs no such step, because the total variants used in heightAtItsWidth
    // count them already.
    return {layout()->sizeHint().width() + frame.left() + frame.right(), heightAtItsWidth()};
}

// A scrolling column gives its cards their least heights: the same as the one they ask for.
QSize KdsTicketCard::minimumSizeHint() const { return {layout()->totalMinimumSize().width(), heightAtItsWidth()}; }

// Measures at the current width(), which is only a default until the card is first laid out. The
// first resize then asks for the height again.
int KdsTicketCard::heightAtItsWidth() const {
    // Only a card with a note or a dish line has text that wraps.
    return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : layout()->totalSizeHint().height();
}

// Text wraps anew only when the width changes. A change of height alone is usually the column's
// answer to updateGeometry, and reacting to it would ask for yet another layout.
void KdsTicketCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Its height for the new width; the column lays it out again once.
    if (event->size().width() != event->oldSize().width()) updateGeometry();
}

// Gets only presses no child took: those on the top row, the notes and the gaps between rows.
void KdsTicketCard::mousePressEvent(QMouseEvent* event) {
    m_tap.press(*event);
    event->accept();
}

void KdsTicketCard::mouseDoubleClickEvent(QMouseEvent* event) {
    m_tap.doubleClick();
    event->ignore();
}

void KdsTicketCard::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_tap.release(*event, *this)) return QFrame::mouseReleaseEvent(event);
    // Kept last, so no member of the card is read once the owner's code has run.
    if (m_onBump) m_onBump();
}

}  // namespace morvane
