#include "tests/support/widget_application.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace morvane::test {

void needApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit its fonts would be torn down after the thread storage they need.
    new QApplication(argc, argv);
}

namespace {

// Fonts, painters and widgets all need the application, and CTest runs every test in a process of
// its own, so the application is made before any test rather than by whichever test runs first.
class ApplicationEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { needApplication(); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace
}  // namespace morvane::test
