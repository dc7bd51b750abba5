#include "features/kitchen/presentation/widgets/kds_expo_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "core/widgets/app_select_chip.h"
#include "features/kitchen/presentation/widgets/kds_style.h"
#include "features/kitchen/presentation/widgets/kds_ticket_card.h"

namespace morvane {

namespace {

QScrollArea* darkScrollArea(QWidget* parent, Qt::Orientation along) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("kdsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(kdsScrollStyle(scroll->objectName()));
    if (along == Qt::Vertical) {
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    return scroll;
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
    m_showServed = showServed;
    rebuild();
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
    QHash<int, int> scrolled;  // a new snapshot must not throw the cook back to the top
    for (auto it = m_lists.cbegin(); it != m_lists.cend(); ++it) scrolled.insert(it.key(), it.value()->verticalScrollBar()->value());
    m_lists.clear();
    if (m_content) {
        // A press inside the old layout may still be running its handler: let it finish first.
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = m_narrow ? narrowLayout() : wideLayout();
    m_root->addWidget(m_content);
    m_content->show();
    for (auto it = m_lists.cbegin(); it != m_lists.cend(); ++it) {
        const int value = scrolled.value(it.key(), 0);
        QScrollArea* list = it.value();
        list->widget()->adjustSize();
        list->verticalScrollBar()->setRange(0, std::max(list->verticalScrollBar()->maximum(), value));
        list->verticalScrollBar()->setValue(value);
    }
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
    auto* scroll = darkScrollArea(this, Qt::Horizontal);
    scroll->setFixedHeight(52);
    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("kdsStrip"));
    auto* row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(8);
    const KdsColumn chosen = chosenColumn();
    for (KdsColumn column : shown) {
        const QString label = QStringLiteral("%1  %2").arg(KdsStyle::columnTitle(column)).arg(ticketsIn(column).size());
        auto* chip = new AppSelectChip(label, column == chosen, [this, column] { choose(column); },
                                       KdsStyle::columnAccent(column), chips);
        chip->setObjectName(QStringLiteral("kdsChip_%1").arg(kdsColumnName(column)));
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
    const QList<KdsTicket> tickets = ticketsIn(column);
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("kdsColumn_%1").arg(kdsColumnName(column)));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    if (withHeader) layout->addWidget(columnHeader(column, tickets.size(), box));
    if (tickets.isEmpty()) {
        auto* clear = kdsLabel(QStringLiteral("Clear"), box, KdsStyle::kMuted, 18, QFont::DemiBold);
        clear->setObjectName(QStringLiteral("kdsClear"));
        clear->setAlignment(Qt::AlignCenter);
        layout->addWidget(clear, 1);
        return box;
    }
    auto* scroll = darkScrollArea(box, Qt::Vertical);
    auto* cards = new QWidget;
    auto* list = new QVBoxLayout(cards);
    list->setContentsMargins(0, 0, 4, 0);
    list->setSpacing(10);
    const QDateTime now = m_now();
    for (const KdsTicket& ticket : tickets) {
        list->addWidget(new KdsTicketCard(
            ticket, now, [this, ticket] { if (m_actions.bump) m_actions.bump(ticket); },
            [this, ticket](const KdsLine& line) { if (m_actions.line) m_actions.line(ticket, line); }, cards));
    }
    list->addStretch(1);
    scroll->setWidget(cards);
    layout->addWidget(scroll, 1);
    m_lists.insert(static_cast<int>(column), scroll);
    return box;
}

QWidget* KdsExpoView::columnHeader(KdsColumn column, qsizetype count, QWidget* parent) {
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
    auto* figure = kdsLabel(QString::number(count), header, KdsStyle::kText, 16, QFont::Bold);
    figure->setObjectName(QStringLiteral("kdsColumnCount"));
    row->addWidget(dot, 0, Qt::AlignVCenter);
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(figure);
    return header;
}

}  // namespace morvane
