/*
 * Shows a stack of two pages that count their language changes and checks that one rebuild reaches
 * the visible and the hidden page once each.
 */
#include "core/startup/rebuild_open_ui.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStackedWidget>

namespace morvane {
namespace {

class CountingPage final : public QWidget {
public:
    int languageChanges = 0;

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LanguageChange) ++languageChanges;
        QWidget::changeEvent(event);
    }
};

TEST(RebuildOpenUi, EveryOpenPageTakesItsTextsAgainThoseBelowTheTopToo) {
    QStackedWidget stack;
    auto* below = new CountingPage;
    auto* top = new CountingPage;
    stack.addWidget(below);
    stack.addWidget(top);
    stack.setCurrentWidget(top);
    stack.show();

    rebuildOpenUi();
    // The rebuild only posts its events, so both counters stay 0 until the queue runs.
    QCoreApplication::processEvents();
    EXPECT_EQ(top->languageChanges, 1);
    EXPECT_EQ(below->languageChanges, 1);
}

}  // namespace
}  // namespace morvane
