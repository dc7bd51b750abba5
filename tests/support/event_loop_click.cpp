#include "tests/support/event_loop_click.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace morvane::test {

void clickInEventLoop(QWidget* target, QPoint at) {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop, target, at] {
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        // Quits once the turn of the click's own deferred work has come and gone.
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
    });
    loop.exec();
}

}  // namespace morvane::test
