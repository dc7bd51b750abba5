// A widget's animation loop that keeps still while the desktop asks programs to.
#pragma once

#include <functional>

class QVariantAnimation;
class QWidget;

namespace morvane {

// Follows the desktop's animation switch as it turns: turned off, `loop` stops and `rest` shows
// the still picture; allowed again, the loop starts while `widget` shows. The widget starts the
// loop as it shows only while the desktop allows it.
void keepStillWhenTheDesktopAsks(QWidget& widget, QVariantAnimation& loop, std::function<void()> rest);

}  // namespace morvane
