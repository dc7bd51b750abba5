#include "tests/support/widget_application.h"

#include <QApplication>

namespace morvane::test {

void needApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

}  // namespace morvane::test
