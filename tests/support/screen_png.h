// Screens drawn to PNGs in a folder beside the test program, for a person to look at.
#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace morvane::test {

inline const QSize kDesktopSize(1440, 900);

// Shows the page at `size`, lets it lay out, and saves `name`.png under `folder`; a test failure
// when the file cannot be written.
void saveScreenPng(QWidget& page, const QString& folder, const QString& name, QSize size = kDesktopSize);

// The same for a widget as the window shows it now, at the size it has.
void saveShownScreenPng(QWidget& widget, const QString& folder, const QString& name);

}  // namespace morvane::test
