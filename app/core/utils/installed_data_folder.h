// Where an installed program finds the files it reads from disk and does not carry built in.
#pragma once

#include <QString>

namespace morvane {

// The program's data folder beside the folder of its executable, as `cmake --install` and the
// package lay it out: /usr/bin/MorvanePOS reads /usr/share/morvane-pos. `programFolder` is the
// executable's folder (QCoreApplication::applicationDirPath()). Empty when no such folder exists,
// as in a build tree, where each reader keeps the developer's places.
QString installedDataFolder(const QString& programFolder);

}  // namespace morvane
