#include "features/kitchen/presentation/widgets/kds_expo_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "core/i18n/app_language_settings.h"
#include "features/kitchen/presentation/widgets/kds_style.h"
#include "features/kitchen/presentation/widgets/kds_ticket_card.h"

namespace morvane {

namespace {

// Out of the view at once; deleted once a press inside it has finished its handler.
void discard(QWidget* widget) {
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// A card out of its column at once, deleted likewise. It keeps its parent till then: taking a
// card out of its parent makes Qt work out its whole style again, which cost more than the rest
// of a board's change.
void discardCard(KdsTicketCard* card, QVBoxLayout& list) {
    list.removeWidget(card);
    card->hide();
    card->deleteLater();
}

// Puts `cards` in `list` in that order, before the stretch that closes it. Laying out a long
// column is what costs, and a card's item in the list keeps the size it measured: so only the
// cards out of place move, and a ticket bumped to the next column is the one card measured again.
// A discarded card was taken out of the list already.
void arrange(QVBoxLayout& list, const QList<QWidget*>& cards) {
    for (int i = 0; i < cards.size(); ++i) {
        if (QLayoutItem* at = list.itemAt(i); at && at->widget() == cards[i]) continue;
        if (const int from = list.indexOf(cards[i]); from > i) {
            list.insertItem(i, list.takeAt(from));
        } else {
            list.insertWidget(i, cards[i]);
            cards[i]->show();
        }
    }
    Q_ASSERT(list.count() == cards.size() + 1 && !list.itemAt(cards.size())->widget());
}

}  // namespace

KdsExpoView::KdsExpoView(Actions actions, std::function<QDateTime()> now, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)), m_now(std::move(now)) {
    setObjectName(QStringLiteral("kdsExpoView"));
    paintDark(*this);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_narrow = width() < kWideFrom;
    rebuild();
}

void KdsExpoView::setTickets(const QList<KdsTicket>& tickets, bool showServed) {
    m_tickets = tickets;
    if (showServed != m_showServed) {
        m_showServed = showServed;
        return rebuild();
    }
    fill();
}

KdsColumn KdsExpoView::chosenColumn() const {
    const QList<KdsColumn> shown = columns();
    return shown.contains(m_chosen) ? m_chosen : shown.first();
}

void KdsExpoView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool narrow = event->size().width() < kWideFrom;
    if (narrow == m_narrow) return;
    m_narrow = narrow;
    m_chosen = KdsColumn::fresh;  // a narrow layout starts at the first column again
    rebuild();
}

QList<KdsColumn> KdsExpoView::columns() const {
    QList<KdsColumn> shown{KdsColumn::fresh, KdsColumn::preparing, KdsColumn::ready};
    if (m_showServed) shown.append(KdsColumn::served);
    return shown;
}

QList<KdsTicket> KdsExpoView::ticketsIn(KdsColumn column) const {
    QList<KdsTicket> in;
    std::copy_if(m_tickets.cbegin(), m_tickets.cend(), std::back_inserter(in),
                 [column](const KdsTicket& ticket) { return ticket.column == column; });
    return in;
}

void KdsExpoView::rebuild() {
    QHash<int, int> scrolled;  // a new layout must not throw the cook back to the top
    for (auto it = m_passes.cbegin(); it != m_passes.cend(); ++it)
        scrolled.insert(it.key(), it.value().scroll->verticalScrollBar()->value());
    m_passes.clear();
    m_chips.clear();
    // A press inside the old layout may still be running its handler: let it finish first.
    if (m_content) discard(m_content);
    m_content = m_narrow ? narrowLayout() : wideLayout();
    m_root->addWidget(m_content);
    fill();
    m_content->show();
    for (auto it = m_passes.cbegin(); it != m_passes.cend(); ++it) {
        const int value = scrolled.value(it.key(), 0);
        QScrollArea* list = it.value().scroll;
        if (list->isHidden()) continue;
        list->widget()->adjustSize();
        list->verticalScrollBar()->setRange(0, std::max(list->verticalScrollBar()->maximum(), value));
        list->verticalScrollBar()->setValue(value);
    }
}

void KdsExpoView::fill() {
    // The same moment in UTC: every card reads its age from it, and a local time looks the time
    // zone up again at each reading.
    const QDateTime now = m_now().toUTC();
    for (auto it = m_passes.begin(); it != m_passes.end(); ++it) fill(static_cast<KdsColumn>(it.key()), it.value(), now);
    for (auto it = m_chips.cbegin(); it != m_chips.cend(); ++it) {
        const auto column = static_cast<KdsColumn>(it.key());
        it.value()->setText(QStringLiteral("%1  %2").arg(KdsStyle::columnTitle(column)).arg(ticketsIn(column).size()));
    }
}

void KdsExpoView::fill(KdsColumn column, Pass& pass, const QDateTime& now) {
    const QList<KdsTicket> tickets = ticketsIn(column);
    // The card of a ticket that did not change stays as it is, only aged; the others are built.
    QHash<QString, KdsTicketCard*> before = std::exchange(pass.cards, {});
    QWidget* cards = pass.scroll->widget();
    QList<QWidget*> order;
    for (const KdsTicket& ticket : tickets) {
        if (pass.cards.contains(ticket.id)) continue;  // a ticket listed twice shows once
        KdsTicketCard* card = before.take(ticket.id);
        if (card && card->ticket() == ticket) {
            card->showAge(now);
        } else {
            if (card) discardCard(card, *pass.list);
            card = new KdsTicketCard(
                ticket, now, [this, ticket] { if (m_actions.bump) m_actions.bump(ticket); },
                [this, ticket](const KdsLine& line) { if (m_actions.line) m_actions.line(ticket, line); }, cards);
        }
        pass.cards.insert(ticket.id, card);
        order.append(card);
    }
    for (KdsTicketCard* gone : std::as_const(before)) discardCard(gone, *pass.list);

    arrange(*pass.list, order);

    if (pass.count) pass.count->setText(QString::number(tickets.size()));
    pass.clear->setVisible(tickets.isEmpty());
    pass.scroll->setVisible(!tickets.isEmpty());
}

QWidget* KdsExpoView::wideLayout() {
    auto* wide = new QWidget(this);
    wide->setObjectName(QStringLiteral("kdsWide"));
    auto* row = new QHBoxLayout(wide);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    for (KdsColumn column : columns()) row->addWidget(passColumn(column, true), 1);
    return wide;
}

QWidget* KdsExpoView::narrowLayout() {
    auto* narrow = new QWidget(this);
    narrow->setObjectName(QStringLiteral("kdsNarrow"));
    auto* column = new QVBoxLayout(narrow);
    column->setContentsMargins(10, 6, 10, 10);
    column->setSpacing(6);
    column->addWidget(strip(columns()));
    column->addWidget(passColumn(chosenColumn(), false), 1);
    return narrow;
}

QWidget* KdsExpoView::strip(const QList<KdsColumn>& shown) {
    auto* scroll = kdsScrollArea(QStringLiteral("kdsScroll"), this, Qt::Horizontal);
    scroll->setFixedHeight(52);
    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("kdsStrip"));
    auto* row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(8);
    const KdsColumn chosen = chosenColumn();
    for (KdsColumn column : shown) {
        auto* chip = kdsBarButton(KdsStyle::columnTitle(column), QStringLiteral("kdsChip_%1").arg(kdsColumnName(column)), chips,
                                  KdsStyle::columnAccent(column));
        chip->setCheckable(true);
        chip->setChecked(column == chosen);
        connect(chip, &QPushButton::clicked, this, [this, column] { choose(column); });
        m_chips.insert(static_cast<int>(column), chip);  // its count comes with each fill
        row->addWidget(chip);
    }
    row->addStretch(1);
    scroll->setWidget(chips);
    return scroll;
}

void KdsExpoView::choose(KdsColumn column) {
    // A chip press comes from inside the layout that a rebuild replaces: rebuild after it returns.
    m_chosen = column;
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

QWidget* KdsExpoView::passColumn(KdsColumn column, bool withHeader) {
    Pass pass;
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("kdsColumn_%1").arg(kdsColumnName(column)));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    if (withHeader) layout->addWidget(columnHeader(column, pass.count, box));
    pass.clear = kdsLabel(t(QStringLiteral("Clear")), box, KdsStyle::kMuted, 18, QFont::DemiBold);
    pass.clear->setObjectName(QStringLiteral("kdsClear"));
    pass.clear->setAlignment(Qt::AlignCenter);
    layout->addWidget(pass.clear, 1);
    pass.scroll = kdsScrollArea(QStringLiteral("kdsScroll"), box, Qt::Vertical);
    auto* cards = new QWidget;
    pass.list = new QVBoxLayout(cards);
    pass.list->setContentsMargins(0, 0, 4, 0);
    pass.list->setSpacing(10);
    pass.list->addStretch(1);
    pass.scroll->setWidget(cards);
    layout->addWidget(pass.scroll, 1);
    m_passes.insert(static_cast<int>(column), pass);
    return box;
}

QWidget* KdsExpoView::columnHeader(KdsColumn column, QLabel*& count, QWidget* parent) {
    const QColor accent = KdsStyle::columnAccent(column);
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 4, 4, 0);
    row->setSpacing(8);
    auto* dot = new QLabel(header);
    dot->setFixedSize(10, 10);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(accent.name()));
    auto* title = kdsLabel(KdsStyle::columnTitle(column), header, accent, 16, QFont::Black);
    kdsSpaced(title, 2);
    auto* figure = kdsLabel(QStringLiteral("0"), header, KdsStyle::kText, 16, QFont::Bold);
    figure->setObjectName(QStringLiteral("kdsColumnCount"));
    count = figure;
    row->addWidget(dot, 0, Qt::AlignVCenter);
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(figure);
    return header;
}

}  // namespace morvane
