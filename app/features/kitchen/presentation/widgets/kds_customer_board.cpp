/*
 * Draws a two-lane order board and remembers when each ticket was first seen ready, so that new
 * ones can be highlighted. Each setBoard() call first updates those times through track(), then
 * sorts the tickets into the lanes and asks isFlashing() which ready ones stand out. A one-second
 * timer runs beside this and touches only the clock text. Since the lanes are drawn only by
 * setBoard(), a highlight stays on screen until the first call made after its time is up. Both
 * paths read the time through the same injected function.
 */
#include "features/kitchen/presentation/widgets/kds_customer_board.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "core/i18n/app_language_settings.h"
#include "features/kitchen/presentation/widgets/kds_style.h"
#include "features/kitchen/presentation/widgets/kds_token_lane.h"

namespace morvane {

namespace {

// The line is the widget's own background at a fixed thickness of 1, with the frame drawing
// switched off. The style selects by object name so that it applies to this frame alone.
QFrame* divider(QWidget* parent, QFrame::Shape shape) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("kdsBoardDivider"));
    line->setFrameShape(QFrame::NoFrame);
    line->setStyleSheet(QStringLiteral("#kdsBoardDivider { background: %1; }").arg(KdsStyle::kDivider.name()));
    if (shape == QFrame::HLine) {
        line->setFixedHeight(1);
    } else {
        line->setFixedWidth(1);
    }
    return line;
}

// The shop's name cut to the width it has, with an ellipsis.
class ElidedLabel final : public QLabel {
public:
    using QLabel::QLabel;

    // The uncut text is kept apart from what the label shows; otherwise a label once cut could not
    // grow its text back when it widens.
    void setFullText(const QString& text) {
        m_full = text;
        showCut();
    }
    // A minimum width of 0 lets the layout squeeze the label below its text's width. With QLabel's
    // own minimum, a long name would keep the board from narrowing.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        showCut();
    }

private:
    void showCut() { setText(fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width()))); }

    QString m_full;
};

}  // namespace

// `now` must be callable: the constructor already reads it, through tick() and setBoard().
KdsCustomerBoard::KdsCustomerBoard(std::function<QDateTime()> now, QWidget* parent)
    : QWidget(parent), m_now(std::move(now)) {
    setObjectName(QStringLiteral("kdsCustomerBoard"));
    paintDark(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(36, 22, 36, 22);
    auto* shop = new ElidedLabel(header);
    // Plain text keeps a name containing markup characters from being rendered as rich text.
    shop->setTextFormat(Qt::PlainText);
    shop->setObjectName(QStringLiteral("kdsBoardShop"));
    shop->setFont(KdsStyle::font(shop->font(), 44, QFont::Bold));
    shop->setStyleSheet(QStringLiteral("color: %1;").arg(KdsStyle::kText.name()));
    // m_shop is declared as a plain QLabel, and setBoard() casts it back to ElidedLabel, so it
    // must always point to one.
    m_shop = shop;
    m_clock = new QLabel(header);
    m_clock->setObjectName(QStringLiteral("kdsBoardClock"));
    m_clock->setTextFormat(Qt::PlainText);
    m_clock->setFont(KdsStyle::font(m_clock->font(), 40, QFont::DemiBold));
    m_clock->setStyleSheet(QStringLiteral("color: %1;").arg(KdsStyle::kText.name()));
    row->addWidget(m_shop, 1);
    row->addWidget(m_clock);
    column->addWidget(header);
    column->addWidget(divider(this, QFrame::HLine));

    auto* lanes = new QHBoxLayout;
    lanes->setSpacing(0);
    m_preparing = new KdsTokenLane(t(QStringLiteral("PREPARING")), t(QStringLiteral("We are making these")), KdsStyle::kAmber, this);
    m_preparing->setObjectName(QStringLiteral("kdsPreparingLane"));
    m_ready = new KdsTokenLane(t(QStringLiteral("READY")), t(QStringLiteral("Please collect")), KdsStyle::kGreen, this);
    m_ready->setObjectName(QStringLiteral("kdsReadyLane"));
    lanes->addWidget(m_preparing, 1);
    lanes->addWidget(divider(this, QFrame::VLine));
    lanes->addWidget(m_ready, 1);
    column->addLayout(lanes, 1);

    // Only the clock redraws every second; the lanes wait for the next snapshot.
    m_ticks = new QTimer(this);
    m_ticks->setInterval(1000);
    connect(m_ticks, &QTimer::timeout, this, &KdsCustomerBoard::tick);
    m_ticks->start();
    // Fills the clock and the fallback title at once, before the first timeout or the first real
    // board.
    tick();
    setBoard({}, {});
}

void KdsCustomerBoard::setBoard(const QString& shop, const QList<KdsTicket>& tickets) {
    m_tickets = tickets;
    const QString name = shop.trimmed();
    static_cast<ElidedLabel*>(m_shop)->setFullText(name.isEmpty() ? t(QStringLiteral("Order status")) : name);
    // Must come before the loop: a ticket that has just turned ready needs its time recorded, or
    // isFlashing() would not know it and would say no.
    track();

    QList<KdsTicket> preparing;
    QList<KdsTicket> ready;
    QSet<QString> flashing;
    for (const KdsTicket& ticket : tickets) {
        // Tickets not yet started and those being made share one lane. Served ones match neither
        // test and drop out.
        if (ticket.column == KdsColumn::fresh || ticket.column == KdsColumn::preparing) preparing.append(ticket);
        if (ticket.column != KdsColumn::ready) continue;
        ready.append(ticket);
        if (isFlashing(ticket.id)) flashing.insert(ticket.id);
    }
    m_preparing->setTickets(preparing, {});
    m_ready->setTickets(ready, flashing);
}

// Keeps m_firstReady equal to the set of tickets now ready. A ticket first seen ready at 12:00:00
// keeps that time in a call at 12:00:15; if it is gone from READY at 12:00:30 its entry is erased,
// and a return at 12:00:40 starts from 12:00:40.
void KdsCustomerBoard::track() {
    QSet<QString> readyIds;
    for (const KdsTicket& ticket : m_tickets) {
        if (ticket.column == KdsColumn::ready) readyIds.insert(ticket.id);
    }
    // A ticket that leaves READY and comes back stands out again.
    for (auto it = m_firstReady.begin(); it != m_firstReady.end();) {
        // erase() returns the next entry, so the iterator moves on exactly once either way.
        it = readyIds.contains(it.key()) ? std::next(it) : m_firstReady.erase(it);
    }
    const QDateTime now = m_now();
    for (const QString& id : readyIds) {
        // An existing time is never overwritten, or every snapshot would restart the highlight.
        if (!m_firstReady.contains(id)) m_firstReady.insert(id, now);
    }
}

bool KdsCustomerBoard::isFlashing(const QString& ticketId) const {
    const auto it = m_firstReady.constFind(ticketId);
    if (it == m_firstReady.cend()) return false;
    // secsTo() drops the fraction, so 19.9 seconds counts as 19 and still flashes, while 20 does
    // not. If the clock is set back the difference turns negative and the ticket keeps flashing.
    return it.value().secsTo(m_now()) < kHighlightSeconds;
}

QString KdsCustomerBoard::clockText(const QTime& time) {
    // Hindi and Marathi read the 24-hour clock, as their receipts do, with no English AM or PM.
    if (AppLanguageSettings::current().usesDevanagari()) return time.toString(QStringLiteral("HH:mm"));
    // Midnight and noon both give 0 here and are shown as 12. So 00:07 becomes 12:07 AM and 13:05
    // becomes 1:05 PM, the minutes padded to two digits and the hour not.
    const int hour = time.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(hour == 0 ? 12 : hour)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

void KdsCustomerBoard::tick() { m_clock->setText(clockText(m_now().time())); }

}  // namespace morvane
