// What the user may do with a file the app just wrote (an export): "Save as…" keeps a copy where
// they pick; "Open folder" shows it in the file manager.
#pragma once

#include <QString>

class QWidget;

namespace morvane {

class FileExport;

struct ExportedFile {
    QString path;
    QString sheetTitle;  // what the sheet is about, e.g. "Customers"
    QString saveTitle;   // the save dialog's title
    QString filter;      // the save dialog's file types, e.g. "CSV (*.csv)"
    QString documentsFolder;   // where "Save as…" starts
    QString objectNamePrefix;  // the two actions are named prefix + "_save" and prefix + "_folder"
};

// Shows the sheet over `host`; a copy that cannot be written, or a folder that will not open,
// says so in a toast.
void offerExportedFile(QWidget* host, FileExport& files, const ExportedFile& file);

// The sheet's two actions, for a screen that offers them as buttons of its own.
void saveExportedCopy(QWidget* host, FileExport& files, const ExportedFile& file);
void openExportedFolder(QWidget* host, FileExport& files, const ExportedFile& file);

}  // namespace morvane
