// A screen drawn at the desktop's 1440×900 to a PNG in a folder beside the test program, for a
// person to look at.
#pragma once

#include <QSize>

class QWidget;

namespace morvane::test {

inline const QSize kDesktopSize(1440, 900);

// Shows the page at `size`, lets it lay out, and saves `name`.png under `folder`; a test failure
// when the file cannot be written.
void saveScreenPng(QWidget& page, const char* folder, const char* name, QSize size = kDesktopSize);

}  // namespace morvane::test
