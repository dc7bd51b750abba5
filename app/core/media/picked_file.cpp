/*
 * Shows the system's open dialog and reads the chosen file into memory in one go; the CSV variant
 * only supplies a title and a filter.
 */
#include "core/media/picked_file.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <stdexcept>

namespace morvane {

std::optional<PickedFile> pickFileToRead(QWidget* parent, const QString& title, const QString& filter) {
    const QString path = QFileDialog::getOpenFileName(parent, title, QString(), filter);
    if (path.isEmpty()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(("Could not read " + path).toStdString());
    // Only the last part of the path becomes the name: "/data/in/list.csv" gives "list.csv".
    return PickedFile{QFileInfo(path).fileName(), file.readAll()};
}

std::optional<PickedFile> pickCsvFile(QWidget* parent) {
    return pickFileToRead(parent, QStringLiteral("Choose CSV file"), QStringLiteral("CSV (*.csv *.txt)"));
}

}  // namespace morvane
