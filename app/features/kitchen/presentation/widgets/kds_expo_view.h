// The kitchen columns: the tickets laid out as NEW, COOKING, READY (and SERVED when asked), one card
// each, side by side from 980 pixels wide, below that one column at a time behind a strip of
// chips. It keeps no tickets of its own: the owner hands it each new list and its two actions.
// A new list keeps the cards of the tickets that did not change, with each column's scroll place,
// and builds only the changed ones: the kitchen's screens redraw on every snapshot.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>

#include "features/kitchen/domain/kds_ticket.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace morvane {

class KdsTicketCard;

class KdsExpoView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWideFrom = 980;  // logical pixels

    // Called with the card's ticket (and the tapped line); what they start is not waited for here.
    struct Actions {
        std::function<void(const KdsTicket&)> bump;
        std::function<void(const KdsTicket&, const KdsLine&)> line;
    };

    // `now` is read once each time the cards are built, for their age and lateness.
    explicit KdsExpoView(Actions actions, std::function<QDateTime()> now = &QDateTime::currentDateTime,
                         QWidget* parent = nullptr);

    // Shows `tickets` in the columns, kept in the order given; served tickets show only with
    // `showServed`.
    void setTickets(const QList<KdsTicket>& tickets, bool showServed);

    bool isNarrow() const { return m_narrow; }
    // The column a narrow screen shows; fresh each time the narrow layout starts.
    KdsColumn chosenColumn() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // One column on screen: its count, "Clear" or the list of its cards, by ticket.
    struct Pass {
        QLabel* count = nullptr;  // none without a header
        QLabel* clear = nullptr;
        QScrollArea* scroll = nullptr;
        QVBoxLayout* list = nullptr;
        QHash<QString, KdsTicketCard*> cards;
    };

    QList<KdsColumn> columns() const;
    QList<KdsTicket> ticketsIn(KdsColumn column) const;
    // Builds the columns anew: the layout, the columns shown or the chosen one changed.
    void rebuild();
    // Puts the tickets in the columns there are.
    void fill();
    void fill(KdsColumn column, Pass& pass, const QDateTime& now);
    QWidget* wideLayout();
    QWidget* narrowLayout();
    QWidget* strip(const QList<KdsColumn>& columns);
    QWidget* passColumn(KdsColumn column, bool withHeader);
    QWidget* columnHeader(KdsColumn column, QLabel*& count, QWidget* parent);
    void choose(KdsColumn column);

    Actions m_actions;
    std::function<QDateTime()> m_now;
    QList<KdsTicket> m_tickets;
    bool m_showServed = false;
    bool m_narrow = false;
    KdsColumn m_chosen = KdsColumn::fresh;
    QVBoxLayout* m_root = nullptr;
    QWidget* m_content = nullptr;
    QHash<int, Pass> m_passes;           // by column: their scroll places outlive a rebuild
    QHash<int, QPushButton*> m_chips;  // by column, on a narrow screen
};

}  // namespace morvane
