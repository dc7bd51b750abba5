/*
 * Offers what can be done with an exported file and carries out the choice. The sheet reports a
 * key, "save" or "folder", and the handler in offerExportedFile passes it on to saveExportedCopy
 * or openExportedFolder.
 */
#include "core/widgets/exported_file_sheet.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <exception>

#include "core/media/file_export.h"
#include "core/widgets/action_sheet.h"
#include "core/widgets/app_toast.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

void offerExportedFile(QWidget* host, FileExport& files, const ExportedFile& file) {
    // constData points into these arrays, so they have to live at least until the sheet is built.
    const QByteArray saveName = (file.objectNamePrefix + QStringLiteral("_save")).toUtf8();
    const QByteArray folderName = (file.objectNamePrefix + QStringLiteral("_folder")).toUtf8();
    auto* sheet = new ActionSheet(host, file.sheetTitle,
                                  {{.key = QStringLiteral("save"), .icon = AppIconKind::save,
                                    .label = QStringLiteral("Save as\u2026"),
                                    .objectName = saveName.constData()},
                                   {.key = QStringLiteral("folder"), .icon = AppIconKind::arrowForward,
                                    .label = QStringLiteral("Open folder"),
                                    .objectName = folderName.constData()}});
    QPointer<QWidget> screen(host);
    // The handler runs after this function has returned, so `file` is captured by copy, while
    // `files` is only referenced and has to live until the choice is made.
    QObject::connect(sheet, &ActionSheet::chosen, host, [screen, &files, file](const QString& key) {
        if (!screen) return;
        if (key == QLatin1String("save")) saveExportedCopy(screen, files, file);
        if (key == QLatin1String("folder")) openExportedFolder(screen, files, file);
    });
}

void saveExportedCopy(QWidget* host, FileExport& files, const ExportedFile& file) {
    try {
        // The folder is joined with the export's own file name: "/docs" and "/tmp/a.csv" suggest
        // "/docs/a.csv".
        const QString suggested = QDir(file.documentsFolder).filePath(QFileInfo(file.path).fileName());
        const QString saved = saveCopyAs(files, host, file.path, file.saveTitle, suggested, file.filter);
        // An empty result is neither a success nor an error here, so it shows no toast.
        if (!saved.isEmpty()) AppToast::success(host, t(QStringLiteral("Saved to ")) + saved);
    } catch (const std::exception& error) {
        AppToast::error(host, QString::fromStdString(error.what()));
    }
}

void openExportedFolder(QWidget* host, FileExport& files, const ExportedFile& file) {
    if (!files.openFolder(QFileInfo(file.path).absolutePath()))
        AppToast::error(host, t(QStringLiteral("Could not open the folder")));
}

}  // namespace morvane
