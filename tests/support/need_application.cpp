// The one QApplication of a test process, made by whichever fixture asks first. It sits with the
// fixtures rather than with the test programs' start, so that a helper program linking a fixture
// that may ask for it links without that start.
#include "tests/support/widget_application.h"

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

}  // namespace morvane::test
