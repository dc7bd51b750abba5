// A file the user picks in the system's open dialog, read whole, for the import and restore pages.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QWidget;

namespace morvane {

struct PickedFile {
    QString name;  // the file's own name, without its folder
    QByteArray bytes;
};

// The file chosen under `title` among those `filter` shows; none when the dialog is cancelled.
// A chosen file that cannot be read throws, naming it.
std::optional<PickedFile> pickFileToRead(QWidget* parent, const QString& title, const QString& filter);
// One CSV or text file the user chose; none when cancelled.
std::optional<PickedFile> pickCsvFile(QWidget* parent);

}  // namespace morvane
