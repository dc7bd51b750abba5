// After a change of language every open screen shows its texts anew: the pages on top and those
// below it. Screens take their texts again when they receive QEvent::LanguageChange; a colour
// change needs nothing here, since the theme restyles every window itself.
#pragma once

namespace morvane {

// Every widget of every window gets one QEvent::LanguageChange, once the event loop runs.
void rebuildOpenUi();

}  // namespace morvane
