// Handing a file the app made (an export, a receipt) to the user. Linux has no share sheet, so the
// user saves a copy where they pick, or opens the folder that holds it in the file manager.
#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace morvane {

class FileExport {
public:
    virtual ~FileExport() = default;

    // Where the user wants the copy kept, starting at `suggested`; empty when they cancelled.
    virtual QString askSavePath(QWidget* parent, const QString& title, const QString& suggested,
                                const QString& filter) = 0;
    // The folder in the file manager; whether it could be opened.
    virtual bool openFolder(const QString& folder) = 0;
};

// Asks where to keep a copy of `source` and writes it there whole, over a file of that name,
// readable by the user alone (mode 0600): the path, or empty when the user cancelled. Throws
// std::runtime_error naming the target when the copy cannot be written; a file that stood there
// before is then left as it was.
QString saveCopyAs(FileExport& files, QWidget* parent, const QString& source, const QString& title,
                   const QString& suggested, const QString& filter);
// The same for `bytes` held in memory.
QString saveBytesAs(FileExport& files, QWidget* parent, const QByteArray& bytes, const QString& title,
                    const QString& suggested, const QString& filter);

}  // namespace morvane
