// The two kinds of card on the KOT history: the tally of what the kitchen was sent against the
// order, and one kitchen ticket that opens to show its lines, its printers and its actions.
#pragma once

#include <QFrame>

#include <functional>

#include "features/restaurant/domain/kot_tally.h"
#include "features/restaurant/domain/kot_ticket.h"
#include "features/restaurant/domain/table_session.h"

class QPushButton;

namespace morvane {

class KotTallyCard final : public QFrame {
    Q_OBJECT

public:
    explicit KotTallyCard(const KotTallyResult& tally, QWidget* parent = nullptr);
};

class KotHistoryTicketCard final : public QFrame {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(const KotTicket&)> retry;
        std::function<void(const KotTicket&)> cancel;
    };

    KotHistoryTicketCard(const TableSession& session, const KotTicket& kot, Actions actions, QWidget* parent = nullptr);

    bool isExpanded() const;
    void setExpanded(bool expanded);

private:
    QWidget* header(const KotTicket& kot);
    QWidget* detail(const TableSession& session, const KotTicket& kot);

    Actions m_actions;
    QWidget* m_detail = nullptr;
};

}  // namespace morvane
