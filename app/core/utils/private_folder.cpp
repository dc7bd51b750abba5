/*
 * Makes owner-only folders and files, swaps finished files into place and clears leftovers. Making
 * and replacing report failure by throwing, while the removals ignore it.
 */
#include "core/utils/private_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace morvane {

namespace {

// A folder can be synced this way too, which is how a rename in it is made lasting.
bool syncPath(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    // The close comes first in the condition so that the descriptor is released even when the sync
    // failed.
    return ::close(fd) == 0 && synced;
}

}  // namespace

void makePrivateFolder(const QString& folder) {
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw std::runtime_error(("Could not make the folder " + folder).toStdString());
}

void writePrivateFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // The order matters: the mode is narrowed before any byte is written, and only the commit puts
    // the file at `path`. If an earlier step fails, the commit is not reached and a file already
    // there stays as it was.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                         file.write(bytes) == bytes.size() && file.commit();
    if (!written) throw std::runtime_error(("Could not write " + path).toStdString());
}

RemovedAtEnd::~RemovedAtEnd() {
    if (!m_path.isEmpty()) QFile::remove(m_path);
}

void removeFilesIn(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) QFile::remove(dir.filePath(name));
}

void replaceDurably(const QString& written, const QString& target) {
    // The content must be on disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    const bool replaced =
        syncPath(written, O_RDONLY) &&
        std::rename(QFile::encodeName(written).constData(), QFile::encodeName(target).constData()) == 0;
    // Covers failures up to the rename. If the folder's sync fails later, the target already holds
    // the new content.
    if (!replaced) {
        QFile::remove(written);
        throw std::runtime_error(("Could not write " + target).toStdString());
    }
    // The rename is only lasting once the folder that holds the new name is on disk too.
    if (!syncPath(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY))
        throw std::runtime_error(("Could not write " + target).toStdString());
}

}  // namespace morvane
