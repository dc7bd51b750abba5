// A page's content held to a readable width in the middle of a wide window, so forms do not
// stretch across a 1440 px desktop.
#pragma once

class QWidget;

namespace morvane {

// The width the first-run pages share: the sign-up steps and the first-run wizard.
inline constexpr int kFirstRunPageWidth = 480;

// A new holder that centres `content` and lets it grow to `maxWidth` at most; it takes `content`.
QWidget* centredColumn(QWidget* content, int maxWidth);

}  // namespace morvane
