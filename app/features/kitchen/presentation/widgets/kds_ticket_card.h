// One kitchen ticket as a card: its big number, age and place, the note, one row per dish line and
// the button that moves it on. A press anywhere on the card bumps it; a press on a line hands
// that line to the owner.
#pragma once

#include <QDateTime>
#include <QFrame>

#include <functional>

#include "core/widgets/tap_gesture.h"
#include "features/kitchen/domain/kds_ticket.h"
#include "features/kitchen/presentation/widgets/kds_style.h"

class QLabel;

namespace morvane {

class KdsTicketCard final : public QFrame {
    Q_OBJECT

public:
    // `now` is read once for the card: its age and lateness change only with `showAge`.
    KdsTicketCard(const KdsTicket& ticket, const QDateTime& now, std::function<void()> onBump,
                  std::function<void(const KdsLine&)> onLine, QWidget* parent = nullptr);

    const KdsTicket& ticket() const { return m_ticket; }
    KdsLateness lateness() const { return m_lateness; }
    // The age and lateness at `now`; a card whose ticket is unchanged is kept and only aged.
    void showAge(const QDateTime& now);

    // The card gives the height its text takes at the width it has, and takes the next width as
    // it comes: a column asks its cards' heights at more than one width at each change, and a
    // card that answered for any width laid all its text out again each time, in every card of
    // a long column.
    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* topRow(const KdsTicket& ticket);
    int heightAtItsWidth() const;
    void showLateness();

    KdsTicket m_ticket;
    std::function<void()> m_onBump;
    KdsLateness m_lateness = KdsLateness::onTime;
    QLabel* m_age = nullptr;
    TapGesture m_tap;
};

// One dish line: the quantity in a narrow box, the name and its note; the whole row is the target.
class KdsLineRow final : public QWidget {
    Q_OBJECT

public:
    KdsLineRow(const KdsLine& line, std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onTap;
    TapGesture m_tap;
};

}  // namespace morvane
