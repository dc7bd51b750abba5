// Pull to refresh around a list: with the list at its top, dragging it down (a mouse, or a touch
// screen, which Qt hands over as a mouse) or turning the wheel further up pulls the round mark in
// from the top edge; pulled far enough, it settles 48 px below the top and turns while a forced
// sync and the reloads run. Only the list's own scroll view starts a pull, never one nested in it.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "core/sync/pull_to_refresh.h"
#include "core/utils/timer_source.h"

class QAbstractScrollArea;
class QScrollArea;

namespace morvane {

class RefreshIndicator;

class AppRefresh final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kIndicatorTop = 48;   // where the mark settles, below the top edge
    static constexpr int kTriggerPull = 80;    // how far a pull must go to count
    static constexpr int kDragSlop = 6;        // a press that moves less is still a click
    static constexpr int kWheelNotchPull = 40;  // one notch of a wheel turned up
    static constexpr int kWheelIdleMs = 350;   // a wheel pull that stops short goes back

    // Takes `child` into this widget's layout.
    AppRefresh(QAbstractScrollArea* child, PullToRefreshServices services, AfterSync afterSync = {},
               QWidget* parent = nullptr, TimerSource& timers = QtTimerSource::instance());
    ~AppRefresh() override;
    Q_DISABLE_COPY_MOVE(AppRefresh)

    QAbstractScrollArea* child() const { return m_child; }
    bool refreshing() const { return m_refreshing; }
    int pull() const { return m_pull; }
    const RefreshIndicator& indicator() const { return *m_indicator; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool atTop() const;
    bool onNestedScrollView(const QPoint& viewportPos) const;
    bool onMouse(QEvent* event);
    bool onWheel(QEvent* event);
    void setPull(int pull);
    void letGo();
    void placeIndicator();
    QCoro::Task<> refresh();

    QAbstractScrollArea* m_child;
    PullToRefreshServices m_services;
    AfterSync m_afterSync;
    TimerSource& m_timers;
    RefreshIndicator* m_indicator = nullptr;
    int m_pull = 0;                 // px pulled so far
    bool m_refreshing = false;
    std::optional<int> m_pressY;    // a left press at the top, in viewport px
    bool m_dragging = false;        // that press moved down past the slop
    bool m_wheelScrolled = false;   // the wheel moved the list lately: its burst does not pull
    std::unique_ptr<TimerSource::Pending> m_wheelIdle;
};

// A short child (an empty state, one message) in a scroll area that fills the place it is given,
// so the pull can start anywhere on it.
QScrollArea* pullableFill(QWidget* child, QWidget* parent = nullptr);

}  // namespace morvane
