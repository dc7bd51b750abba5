#include "tests/support/window_click.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace morvane::test {

namespace {

QPoint inWindow(QWidget* target, QPoint at) {
    return target->mapTo(target->window(), at.isNull() ? target->rect().center() : at);
}

}  // namespace

void clickThroughWindow(QWidget* target, QPoint at) {
    QTest::mouseClick(target->window()->windowHandle(), Qt::LeftButton, {}, inWindow(target, at));
    QCoreApplication::processEvents();
}

void doubleClickThroughWindow(QWidget* target, QPoint at) {
    QTest::mouseDClick(target->window()->windowHandle(), Qt::LeftButton, {}, inWindow(target, at));
    QCoreApplication::processEvents();
}

}  // namespace morvane::test
