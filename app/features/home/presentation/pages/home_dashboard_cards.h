// The cards of the home dashboard: the bell with its count, a figure card of narrow windows, a
// figure tile of desktop windows, and an action tile of the grid.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

#include "core/widgets/tap_gesture.h"
#include "features/home/presentation/widgets/home_icons.h"

class QLabel;

namespace morvane {

// A widget that runs its action on a click anywhere inside it; none means it does nothing.
class TappableCard : public QWidget {
    Q_OBJECT

public:
    TappableCard(std::function<void()> onTap, QWidget* parent);
    bool canTap() const { return static_cast<bool>(m_onTap); }
    void tap();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintCard(QPainter& painter, const QColor& fill, const QColor& border, int radius);

private:
    std::function<void()> m_onTap;
    TapGesture m_tap;
};

// A round bell with the count in a red badge at its top right, above 0.
class DashboardBell final : public TappableCard {
    Q_OBJECT

public:
    DashboardBell(std::function<void()> onTap, QWidget* parent);
    void setCount(int count);
    int count() const { return m_count; }
    QSize sizeHint() const override { return {44, 44}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count = 0;
};

struct FigureCardData {
    HomeIcon icon = HomeIcon::insights;
    QColor color{};
    QString label{};
    QString value{};
    bool loading = false;  // a short grey bar in place of the value
};

// A figure of narrow windows: the icon in a tinted box, the label and the value.
class OverviewCard final : public TappableCard {
    Q_OBJECT

public:
    OverviewCard(FigureCardData data, std::function<void()> onTap, QWidget* parent);
    const FigureCardData& data() const { return m_data; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FigureCardData m_data;
};

struct ActionTileData {
    HomeIcon icon = HomeIcon::insights;
    QColor color{};
    QString title{};
    QString subtitle{};  // not drawn: read out by accessibility with the title
    QString badge{};     // empty: none
};

// A tile of the grid: the icon in a tinted square, its badge at the square's top right, the title
// centred below on at most two lines.
class HomeActionTile final : public TappableCard {
    Q_OBJECT

public:
    HomeActionTile(ActionTileData data, std::function<void()> onTap, QWidget* parent);
    const ActionTileData& data() const { return m_data; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ActionTileData m_data;
};

}  // namespace morvane
