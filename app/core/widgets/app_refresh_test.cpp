// The pull gesture on a desktop: which drags and wheel turns start a refresh, where the mark sits
// while it runs, and that a pull is never also a click on the row it started on.
#include "core/widgets/app_refresh.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/widgets/refresh_indicator.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/held_sync.h"

namespace morvane {
namespace {

// Eighty rows are far more than the 600 px window shows, so the list has a range to scroll
// through.
QListWidget* longList() {
    auto* list = new QListWidget;
    for (int i = 0; i < 80; ++i) list->addItem(QStringLiteral("Bill %1").arg(i));
    return list;
}

// Angles are in eighths of a degree, 120 to a notch. The global position has to be right too,
// because AppRefresh works from that one; sendEvent returns once the event has been handled.
void sendWheel(QWidget* viewport, QPoint at, int angle) {
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
}

// Puts a real list in a shown window, but holds the sync until a test answers it and lets time
// pass only through advance, so no test depends on the wheel's real pause.
class AppRefreshTest : public ::testing::Test {
protected:
    AppRefreshTest() {
        auto* layout = new QVBoxLayout(&m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        m_list = longList();
        m_refresh = new AppRefresh(m_list, services(), {}, &m_window, m_time);
        layout->addWidget(m_refresh);
        QObject::connect(m_list, &QListWidget::itemClicked, [this] { ++m_clicks; });
        m_window.resize(400, 600);
        m_window.show();
        // The gestures and the visibility checks need a window that is on screen and laid out.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }
    ~AppRefreshTest() override {
        // A test may end with a refresh still running; it is answered here so that the refresh
        // finishes while the widget and the services it uses still exist.
        if (m_sync.waiting()) m_sync.answer();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_refresh->refreshing(); }));
    }

    PullToRefreshServices services() {
        return {.forcedSync = m_sync.run(), .reloadAppData = [this](QWidget*) { ++m_reloads; }, .screenThere = {}};
    }
    QWidget* viewport() const { return m_list->viewport(); }
    // The last move decides the pull, less the slop of 6: a drag of 110 pulls 104, past the 80
    // needed, and one of 40 pulls 34. A drag of -120 gives up its press at the first step of -20.
    void drag(int by) {
        const QPoint from(200, 100);
        QTest::mousePress(viewport(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 6; ++step) QTest::mouseMove(viewport(), from + QPoint(0, by * step / 6));
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, from + QPoint(0, by));
    }
    // Each notch adds 40 to the pull, so two reach the 80 that starts a refresh.
    void wheel(int notches) {
        for (int i = 0; i < notches; ++i) sendWheel(viewport(), QPoint(200, 200), 120);
    }

    QWidget m_window;
    QListWidget* m_list = nullptr;
    AppRefresh* m_refresh = nullptr;
    test::HeldSync m_sync;
    test::FakeTimerSource m_time;
    int m_reloads = 0;
    int m_clicks = 0;
};

TEST_F(AppRefreshTest, OnlyAPullFromTheTopFarEnoughStartsARefresh) {
    struct Case {
        const char* name;
        std::function<void()> gesture;
        bool refreshes;
        int clicks;
    };
    const Case cases[] = {
        {"a drag down past the pull", [this] { drag(AppRefresh::kTriggerPull + 30); }, true, 0},
        {"a drag that stops short", [this] { drag(AppRefresh::kTriggerPull / 2); }, false, 0},
        {"a drag up", [this] { drag(-120); }, false, 0},
        {"a click", [this] { QTest::mouseClick(viewport(), Qt::LeftButton, {}, QPoint(200, 100)); }, false, 1},
        {"a drag down on a list scrolled from its top",
         [this] {
             // Off the top the press is not recorded, so none of the moves after it can become a
             // pull.
             m_list->verticalScrollBar()->setValue(5);
             drag(AppRefresh::kTriggerPull + 30);
         },
         false, 0},
        {"two notches of the wheel up at the top", [this] { wheel(2); }, true, 0},
        {"one notch, then a pause",
         [this] {
             wheel(1);
             EXPECT_TRUE(m_refresh->indicator().isVisible());
             m_time.advance(AppRefresh::kWheelIdleMs);
         },
         false, 0},
        {"the turn that brings the list to its top, going on",
         [this] {
             // The first notch finds the list off its top and marks the burst as scrolling. The
             // three that follow would add up to 120, but each only restarts the idle timer.
             m_list->verticalScrollBar()->setValue(1);
             wheel(4);
         },
         false, 0},
        {"a second turn after the list came to its top",
         [this] {
             m_list->verticalScrollBar()->setValue(1);
             wheel(1);
             // Lets the idle timer run out, which ends the burst; the two notches after it count
             // as a new pull.
             m_time.advance(AppRefresh::kWheelIdleMs);
             wheel(2);
         },
         true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one window, so the list and the clicks are set back; the sync's count
        // goes on and is compared by its difference.
        m_list->verticalScrollBar()->setValue(0);
        m_clicks = 0;
        const int runsBefore = m_sync.runs;

        c.gesture();

        EXPECT_EQ(m_sync.runs - runsBefore, c.refreshes ? 1 : 0);
        EXPECT_EQ(m_refresh->refreshing(), c.refreshes);
        EXPECT_EQ(m_refresh->indicator().isVisible(), c.refreshes);
        EXPECT_EQ(m_clicks, c.clicks);
        if (!c.refreshes) continue;
        // The refresh has to end before the next case, since gestures are ignored while one runs.
        m_sync.answer();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_refresh->refreshing(); }));
    }
}

TEST_F(AppRefreshTest, TheMarkSettlesBelowTheTopAndTurnsUntilTheRefreshEnds) {
    drag(AppRefresh::kTriggerPull / 2);  // nothing yet, but the mark follows a pull as it grows
    QTest::mousePress(viewport(), Qt::LeftButton, {}, QPoint(200, 100));
    // Past the slop of 6 the pull is 40 of 80, hence the progress of 0.5 below.
    QTest::mouseMove(viewport(), QPoint(200, 100 + AppRefresh::kDragSlop + AppRefresh::kTriggerPull / 2));
    EXPECT_NEAR(m_refresh->indicator().progress(), 0.5, 0.01);
    EXPECT_LT(m_refresh->indicator().y(), AppRefresh::kIndicatorTop);
    QTest::mouseMove(viewport(), QPoint(200, 300));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, QPoint(200, 300));

    ASSERT_TRUE(m_refresh->refreshing());
    EXPECT_TRUE(m_refresh->indicator().spinning());
    // While refreshing, the progress counts as 1 and the mark's height cancels out: -height + (48
    // + height) = 48.
    EXPECT_EQ(m_refresh->indicator().y(), AppRefresh::kIndicatorTop);
    EXPECT_EQ(m_refresh->indicator().x(), (m_refresh->width() - m_refresh->indicator().width()) / 2);
    drag(200);  // a pull while one runs starts no second sync
    wheel(3);
    EXPECT_EQ(m_sync.runs, 1);

    m_sync.answer();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_refresh->refreshing(); }));
    EXPECT_FALSE(m_refresh->indicator().isVisible());
    EXPECT_EQ(m_reloads, 1);
}

TEST_F(AppRefreshTest, AScrollViewInsideTheContentKeepsItsGesturesToItself) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* nested = longList();
    nested->setFixedHeight(200);
    column->addWidget(nested);
    column->addStretch();
    auto* outer = new QScrollArea;
    outer->setWidget(content);
    outer->setWidgetResizable(true);
    auto* refresh = new AppRefresh(outer, services(), {}, &m_window, m_time);
    m_window.layout()->addWidget(refresh);
    // Lets the new layout take effect, so that the positions mapped below are real.
    QApplication::processEvents();

    const QPoint onNested = nested->mapTo(outer->viewport(), nested->rect().center());
    // Three notches in one event would pull 120 and start a refresh, so only the nested list under
    // the pointer can hold it back.
    sendWheel(outer->viewport(), onNested, 360);
    EXPECT_FALSE(refresh->indicator().isVisible());
    // The refused turn was noted as scrolling and would block the next pull until the pause is
    // over.
    m_time.advance(AppRefresh::kWheelIdleMs);

    const QPoint besideNested(onNested.x(), nested->geometry().bottom() + 40);
    // The same viewport, but beside the nested list: 240 × 40 / 120 = 80, just enough in a single
    // event.
    sendWheel(outer->viewport(), besideNested, 240);
    EXPECT_TRUE(refresh->refreshing());
    m_sync.answer();
    EXPECT_TRUE(QTest::qWaitFor([refresh] { return !refresh->refreshing(); }));
}

}  // namespace
}  // namespace morvane
