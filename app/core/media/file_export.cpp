/*
 * Saves bytes where the user chooses: saveCopyAs loads its source whole and hands it to
 * saveBytesAs, which does the asking and the writing for both.
 */
#include "core/media/file_export.h"

#include <QFile>

#include <stdexcept>

#include "core/utils/private_folder.h"

namespace morvane {

QString saveCopyAs(FileExport& files, QWidget* parent, const QString& source, const QString& title,
                   const QString& suggested, const QString& filter) {
    QFile in(source);
    // Opened before the user is asked, so an unreadable source throws without a dialog.
    if (!in.open(QIODevice::ReadOnly)) throw std::runtime_error(("Could not read " + source).toStdString());
    return saveBytesAs(files, parent, in.readAll(), title, suggested, filter);
}

QString saveBytesAs(FileExport& files, QWidget* parent, const QByteArray& bytes, const QString& title,
                    const QString& suggested, const QString& filter) {
    const QString target = files.askSavePath(parent, title, suggested, filter);
    // Cancelled: nothing is written.
    if (target.isEmpty()) return {};
    writePrivateFile(target, bytes);
    return target;
}

}  // namespace morvane
