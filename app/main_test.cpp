// The start's failure guard: what the window shows when opening the shop fails, and for a second copy.
#include "main.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>

#include <stdexcept>

#include "core/data/stowbox_database.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/stowbox_impl.h"
#include "tests/support/memory_secure_store.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

QString failureText(const QMainWindow& window) {
    const auto* label = window.findChild<QLabel*>(QStringLiteral("startFailure"));
    return label ? label->text() : QString();
}

TEST(AppStart, ASecondCopyOnTheSameShopIsToldTheShopIsAlreadyOpen) {
    QTemporaryDir home;
    test::MemorySecureStore store;
    stowbox::StowboxImpl running;
    StowboxDatabase::init({running, home.path(), store, {}});

    stowbox::StowboxImpl second;
    test::needApplication();
    QMainWindow window;
    EXPECT_FALSE(runGuarded(window, [&] { StowboxDatabase::init({second, home.path(), store, {}}); }));
    EXPECT_EQ(failureText(window),
              "Morvane is already open.\n\n"
              "Use the window that is already running. A second copy cannot open the same shop.");
    EXPECT_TRUE(running.isBoxOpen("products"));
}

TEST(AppStart, AnyOtherFailureShowsTheErrorAndNothingElse) {
    test::needApplication();
    QMainWindow window;
    EXPECT_FALSE(runGuarded(window, [] { throw std::runtime_error("The secure store could not be read: no service"); }));
    EXPECT_EQ(failureText(window), "Morvane failed to start.\n\nThe secure store could not be read: no service");
    EXPECT_EQ(window.centralWidget()->findChildren<QWidget*>().size(), 1);
}

}  // namespace
}  // namespace morvane
