/*
 * Runs work on Qt's global pool and checks what comes back through whenFinished. Results arrive as
 * events on the test's own thread, so each test has to let events run before it looks at the
 * outcome.
 */
#include "core/utils/worker_thread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThreadPool>
#include <QtTest/QTest>

#include <latch>
#include <memory>
#include <optional>
#include <stdexcept>

namespace morvane {
namespace {

TEST(WorkerThreadTest, WhatTheWorkGaveReachesItsContextAndNothingRunsWhenItThrew) {
    QObject context;
    std::optional<int> given;
    whenFinished(runOnWorker([] { return 42; }), &context, [&given](int value) { given = value; });
    bool ranAfterThrow = false;
    whenFinished(runOnWorker([]() -> int { throw std::runtime_error("unreadable"); }), &context,
                 [&ranAfterThrow](int) { ranAfterThrow = true; });

    ASSERT_TRUE(QTest::qWaitFor([&] { return given.has_value(); }));
    EXPECT_EQ(*given, 42);
    // The pool being done is not enough: the watcher's signal still waits in the event queue, and
    // processEvents delivers it.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ranAfterThrow);
}

// A page closed while its pictures were still being read must not be called back.
TEST(WorkerThreadTest, AContextGoneBeforeTheWorkEndsIsNotCalled) {
    // Holds the work back until the context is destroyed, which fixes the order of the two.
    auto release = std::make_shared<std::latch>(1);
    auto context = std::make_unique<QObject>();
    bool called = false;
    whenFinished(runOnWorker([release] { release->wait(); }), context.get(), [&called] { called = true; });

    // The watcher is a child of the context and goes with it, and its connection too.
    context.reset();
    release->count_down();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();

    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace morvane
