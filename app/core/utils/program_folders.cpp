/*
 * Builds the state folder's path without creating it; an unset variable reads as empty and so
 * takes the home folder's default.
 */
#include "core/utils/program_folders.h"

#include <QDir>

namespace morvane {

QString programStateFolder() {
    const QString given = qEnvironmentVariable("XDG_STATE_HOME");
    const QString root = QDir::isAbsolutePath(given) ? given : QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(root + QLatin1Char('/') + QString::fromUtf16(kProgramFolderName));
}

}  // namespace morvane
