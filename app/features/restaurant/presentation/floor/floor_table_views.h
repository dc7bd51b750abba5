// One table on the floor: a card with its status, amount, timer and buttons where the floor is
// narrow, or a coloured tile in the compact grid of a desktop. Both are drawn from the table and
// its session alone and report taps back to the floor.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/widgets/tap_gesture.h"
#include "features/restaurant/domain/dining_table.h"
#include "features/restaurant/domain/table_session.h"
#include "features/restaurant/presentation/floor/floor_sheet_actions.h"
#include "features/restaurant/presentation/floor/floor_status.h"

namespace morvane {

class RunTicker;
class TableRunTimer;

struct FloorTableView {
    DiningTable table;
    std::optional<TableSession> session;
    FloorStatusLook look;
    FloorActionContext context;  // the role and the waiters' switch; no billed session needed
    bool showFloor = false;      // the floor holds tables inside and outside
    bool operator==(const FloorTableView&) const = default;
};

// The session's timer ends at its close once it is no longer open.
std::optional<QDateTime> timerEnd(const TableSession& session);
// "₹1,250": the subtotal without decimals.
QString wholeAmount(double amount);
// "2 guests · 3 items", and " · Kitchen ready ×1" when lines are ready; never in the singular.
QString cardDetailLine(const TableSession& session);

class FloorTableWidget : public QWidget {
    Q_OBJECT

public:
    const DiningTable& table() const { return m_view.table; }
    TableRunTimer* timer() const { return m_timer; }

signals:
    void tapped();
    void moreAsked();
    void actionChosen(const QString& id);

protected:
    FloorTableWidget(FloorTableView view, QWidget* parent);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QWidget* moreButton(const QColor& color);

    FloorTableView m_view;
    TableRunTimer* m_timer = nullptr;

private:
    TapGesture m_tap;
};

class TableCard final : public FloorTableWidget {
    Q_OBJECT

public:
    TableCard(FloorTableView view, RunTicker& ticker, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class FloorTile final : public FloorTableWidget {
    Q_OBJECT

public:
    FloorTile(FloorTableView view, RunTicker& ticker, QWidget* parent = nullptr);
    QColor fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
};

}  // namespace morvane
