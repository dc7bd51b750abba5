// A click as a person's reaches the program: from inside the running event loop.
#pragma once

#include <QPoint>

class QWidget;

namespace morvane::test {

// Clicks `target` (at `at`, its centre when none) from inside a running event loop, and returns
// once that loop has turned again. QTest's own click, made outside any loop, leaves what the
// click deletes later for the test to delete, after the queued calls the click posted; the
// program's loop deletes it first, and a queued call to a deleted object is dropped.
void clickInEventLoop(QWidget* target, QPoint at = {});

}  // namespace morvane::test
