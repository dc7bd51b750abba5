// A widget's animation loop that runs while the widget shows and keeps still while the desktop
// asks programs to.
#pragma once

#include <functional>

class QVariantAnimation;
class QWidget;

namespace morvane {

// `loop` starts as `widget` shows, unless the desktop asks for stillness, and stops as it hides.
// It follows the desktop's animation switch as it turns: turned off, the loop stops and `rest`
// shows the still picture; allowed again, the loop starts while the widget shows.
void runWhileShownAndTheDesktopAllows(QWidget& widget, QVariantAnimation& loop, std::function<void()> rest);

}  // namespace morvane
