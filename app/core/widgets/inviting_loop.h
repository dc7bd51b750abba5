// The animation of a decoration that invites the eye: it plays a few loops as its widget shows and
// then rests, and keeps still while the desktop asks programs to.
#pragma once

#include <functional>

class QVariantAnimation;
class QWidget;

namespace morvane {

// How many loops a decoration plays each time it shows. Played for as long as it showed, each kept
// a timer firing sixty times a second on a counter that stood idle most of the day.
inline constexpr int kInvitingLoops = 3;

// `loop` plays kInvitingLoops loops each time `widget` shows, unless the desktop asks for
// stillness, and stops as it hides. `rest` shows the still picture once the loops have played, and
// when the desktop's animation switch turns them off; allowed again, the loops play again while
// the widget shows.
void playAFewLoopsWhenShown(QWidget& widget, QVariantAnimation& loop, std::function<void()> rest);

}  // namespace morvane
