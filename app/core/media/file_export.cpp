#include "core/media/file_export.h"

#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace morvane {

QString saveCopyAs(FileExport& files, QWidget* parent, const QString& source, const QString& title,
                   const QString& suggested, const QString& filter) {
    const QString target = files.askSavePath(parent, title, suggested, filter);
    if (target.isEmpty()) return {};
    QFile in(source);
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || out.write(in.readAll()) != in.size() ||
        !out.commit())
        throw std::runtime_error(("Could not save the file to " + target).toStdString());
    return target;
}

}  // namespace morvane
