// The order board the guests see on a TV: which numbers are still being made and which are ready
// to collect, under the shop's name and a clock. A number newly ready stands out for its first
// 20 seconds. It shows only; nothing on it can be pressed.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QTime>
#include <QWidget>

#include <functional>

#include "features/kitchen/domain/kds_ticket.h"

class QLabel;
class QTimer;

namespace morvane {

class KdsTokenLane;

class KdsCustomerBoard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHighlightSeconds = 20;

    explicit KdsCustomerBoard(std::function<QDateTime()> now = &QDateTime::currentDateTime, QWidget* parent = nullptr);

    // Draws the board again over `tickets` in their order (newest first); served ones are left out.
    void setBoard(const QString& shop, const QList<KdsTicket>& tickets);

    // Whether the ticket turned ready less than 20 whole seconds ago, as this board saw it.
    bool isFlashing(const QString& ticketId) const;
    const KdsTokenLane& preparingLane() const { return *m_preparing; }
    const KdsTokenLane& readyLane() const { return *m_ready; }
    // "9:05 AM", "12:00 PM", "12:30 AM".
    static QString clockText(const QTime& time);

private:
    void track();
    void tick();

    std::function<QDateTime()> m_now;
    QHash<QString, QDateTime> m_firstReady;  // by ticket id
    QList<KdsTicket> m_tickets;
    QLabel* m_shop = nullptr;
    QLabel* m_clock = nullptr;
    QTimer* m_ticks = nullptr;
    KdsTokenLane* m_preparing = nullptr;
    KdsTokenLane* m_ready = nullptr;
};

}  // namespace morvane
