// The one folder name the program keeps its things under, in each of the user's folders the
// desktop names: the shop's data, the log, the private settings of the scripts that start it.
#pragma once

#include <QString>

namespace morvane {

// "MorvanePOS": the application's name, which also names its data folder.
inline constexpr char16_t kProgramFolderName[] = u"MorvanePOS";

// $XDG_STATE_HOME/MorvanePOS, or ~/.local/state/MorvanePOS where that is unset or not an absolute
// path, as the desktop's folder rules say.
QString programStateFolder();

}  // namespace morvane
