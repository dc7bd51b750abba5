// One lane of the customer order board: its title and subtitle in the lane's colour, then a chip
// per ticket in a wrapping, scrolling flow, or a dim dash when it holds none. Chips are kept by
// ticket while they stay in the lane, so a change of size or highlight eases in.
#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include "features/kitchen/domain/kds_ticket.h"

class QLabel;
class QScrollArea;
class QStackedLayout;

namespace morvane {

class FlowLayout;

// The big number's size in a lane holding `count` tickets: fewer numbers are drawn larger.
int kdsTokenNumberSize(qsizetype count);

// The three lines of one number on the board.
class KdsTokenChip final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kEaseMs = 280;

    KdsTokenChip(const KdsTicket& ticket, const QColor& color, int numberSize, bool highlighted, QWidget* parent);

    // Eases from the look of the moment to the new one.
    void update(const KdsTicket& ticket, int numberSize, bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    int numberSize() const { return m_numberSize; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Look {
        double size;
        double glow;  // 0 plain, 1 highlighted
    };
    Look shownLook() const;

    KdsTicket m_ticket;
    QColor m_color;
    int m_numberSize;
    bool m_highlighted;
    Look m_from;
    QVariantAnimation m_ease;
};

class KdsTokenLane final : public QWidget {
    Q_OBJECT

public:
    KdsTokenLane(const QString& title, const QString& subtitle, const QColor& color, QWidget* parent);

    // `highlighted` says which ticket ids stand out.
    void setTickets(const QList<KdsTicket>& tickets, const QSet<QString>& highlighted);
    // The chips in their order, for what the board shows.
    QList<KdsTokenChip*> chips() const;

private:
    QColor m_color;
    QStackedLayout* m_body = nullptr;
    QWidget* m_flowHost = nullptr;
    FlowLayout* m_flow = nullptr;
    QHash<QString, KdsTokenChip*> m_chips;  // by ticket id
    QList<QString> m_order;
};

}  // namespace morvane
