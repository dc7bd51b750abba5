// Rules that hold for every screen of the program for a person on the keyboard or with a screen
// reader: Return and Enter press the button that has the focus, as Space does; a plain scroll area,
// a container and no control, is no stop of Tab (its controls are).
#pragma once

namespace morvane {

// Installs the rules on the application, once per process.
void installKeyboardAccessRules();

}  // namespace morvane
