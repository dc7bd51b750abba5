/*
 * Passes the export's questions on to Qt's save dialog and to the desktop's handler for folders.
 */
#include "core/media/platform/desktop_file_export.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace morvane {

QString DesktopFileExport::askSavePath(QWidget* parent, const QString& title, const QString& suggested,
                                       const QString& filter) {
    return QFileDialog::getSaveFileName(parent, title, suggested, filter);
}

bool DesktopFileExport::openFolder(const QString& folder) {
    // Built as a file URL, so characters such as "#" in a folder name stay part of the path.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

DesktopFileExport& DesktopFileExport::instance() {
    static DesktopFileExport files;
    return files;
}

}  // namespace morvane
