/*
 * Steps from the executable's folder to the data folder, refusing an empty start, which would lead
 * to the root.
 */
#include "core/utils/installed_data_folder.h"

#include <QDir>
#include <QFileInfo>

namespace morvane {

QString installedDataFolder(const QString& programFolder) {
    if (programFolder.isEmpty()) return {};
    const QString folder = QDir::cleanPath(programFolder + QStringLiteral("/../share/morvane-pos"));
    return QFileInfo(folder).isDir() ? folder : QString();
}

}  // namespace morvane
