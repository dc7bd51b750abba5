#include "core/widgets/app_refresh.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

#include "core/widgets/refresh_indicator.h"
#include "core/widgets/scrolling_column.h"

namespace morvane {

AppRefresh::AppRefresh(QAbstractScrollArea* child, PullToRefreshServices services, AfterSync afterSync,
                       QWidget* parent, TimerSource& timers)
    : QWidget(parent),
      m_child(child),
      m_services(std::move(services)),
      m_afterSync(std::move(afterSync)),
      m_timers(timers) {
    setObjectName(QStringLiteral("appRefresh"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_child);
    m_child->viewport()->installEventFilter(this);
    m_indicator = new RefreshIndicator(this);
    m_indicator->hide();
}

AppRefresh::~AppRefresh() = default;

bool AppRefresh::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_child->viewport()) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return onMouse(event);
        case QEvent::Wheel:
            return onWheel(event);
        default:
            return false;
    }
}

void AppRefresh::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeIndicator();
}

bool AppRefresh::atTop() const {
    const QScrollBar* bar = m_child->verticalScrollBar();
    return bar->value() <= bar->minimum();
}

// A list or scroll area inside the content scrolls on its own; its gestures are not this one's.
bool AppRefresh::onNestedScrollView(const QPoint& viewportPos) const {
    QWidget* viewport = m_child->viewport();
    for (QWidget* under = viewport->childAt(viewportPos); under && under != viewport; under = under->parentWidget())
        if (qobject_cast<QAbstractScrollArea*>(under)) return true;
    return false;
}

bool AppRefresh::onMouse(QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A press a child ignored reaches the viewport with the child's own position: work from the
    // screen's instead.
    const QPoint at = m_child->viewport()->mapFromGlobal(mouse->globalPosition().toPoint());
    if (event->type() == QEvent::MouseButtonPress) {
        m_dragging = false;
        m_pressY.reset();
        if (mouse->button() == Qt::LeftButton && !m_refreshing && atTop() && !onNestedScrollView(at))
            m_pressY = at.y();
        return false;
    }
    if (!m_pressY) return false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const bool dragged = std::exchange(m_dragging, false);
        m_pressY.reset();
        if (dragged) letGo();
        return dragged;  // a pull is not also a click on the row it started on
    }
    if (!(mouse->buttons() & Qt::LeftButton)) return false;
    const int down = at.y() - *m_pressY;
    if (!m_dragging) {
        if (down < -kDragSlop) m_pressY.reset();
        if (down <= kDragSlop || !atTop()) return false;
        m_dragging = true;
    }
    setPull(std::max(0, down - kDragSlop));
    return true;
}

bool AppRefresh::onWheel(QEvent* event) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    const int turned = wheel->angleDelta().y();
    if (turned == 0 || m_refreshing || m_dragging) return false;
    const auto restartIdle = [this] {
        m_wheelIdle = m_timers.startOneShot(kWheelIdleMs, [this] {
            m_wheelIdle.reset();
            m_wheelScrolled = false;
            if (!m_refreshing && !m_dragging) setPull(0);
        });
    };
    const QPoint at = m_child->viewport()->mapFromGlobal(wheel->globalPosition().toPoint());
    if (turned < 0 || !atTop() || onNestedScrollView(at)) {
        // The list scrolls; the turn that brings it to its top must not go on into a pull.
        m_wheelScrolled = true;
        setPull(0);
        restartIdle();
        return false;
    }
    restartIdle();
    if (m_wheelScrolled) return false;
    setPull(m_pull + turned * kWheelNotchPull / 120);
    if (m_pull >= kTriggerPull) {
        m_wheelIdle.reset();
        letGo();
    }
    return true;
}

void AppRefresh::setPull(int pull) {
    m_pull = std::max(0, pull);
    if (m_refreshing) return;
    m_indicator->setVisible(m_pull > 0);
    if (m_pull == 0) return;
    m_indicator->setProgress(static_cast<double>(m_pull) / kTriggerPull);
    placeIndicator();
    m_indicator->raise();
}

void AppRefresh::letGo() {
    if (m_pull < kTriggerPull) {
        setPull(0);
        return;
    }
    m_refreshing = true;
    m_indicator->startSpinning();
    m_indicator->show();
    m_indicator->raise();
    placeIndicator();
    refresh();
}

void AppRefresh::placeIndicator() {
    // Slides in from above the top edge as the pull grows; settles once the pull counts.
    const double progress = m_refreshing ? 1.0 : m_indicator->progress();
    const int top = static_cast<int>(-m_indicator->height() + (kIndicatorTop + m_indicator->height()) * progress);
    m_indicator->move((width() - m_indicator->width()) / 2, m_child->geometry().top() + top);
}

QCoro::Task<> AppRefresh::refresh() {
    const QPointer<AppRefresh> self(this);
    try {
        QCoro::Task<> run = pullToRefresh(this, m_services, m_afterSync);
        co_await std::move(run);
    } catch (const std::exception& error) {
        // The screen's own reload failed: the refresh ends here, without a toast.
        qWarning("The refresh stopped: %s", error.what());
    }
    if (!self) co_return;
    m_refreshing = false;
    setPull(0);
}

QScrollArea* pullableFill(QWidget* child, QWidget* parent) {
    // A resizable scroll area already stretches its content to the viewport and sits at its top.
    QScrollArea* scroll = plainScrollArea(child, parent);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

}  // namespace morvane
