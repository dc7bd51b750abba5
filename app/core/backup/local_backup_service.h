// The shop's local backup: every product, stock lot and movement, expense, customer with their
// payments, supplier with their invoices and payments, and every bill, as one JSON file the owner
// keeps where they choose; and its restore, which gives a new shop the same dues, stock, bills
// and reports. The file holds customers' names and mobiles in plain text,
// so it is made in the app's own folder, readable by the user alone, and goes once it has been
// handed over.
//
// A restore is written under a journal: a stop part-way is finished at the next start, and since
// a restore writes each record as it stood, finishing it again changes nothing twice.
#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <nlohmann/json.hpp>

#include <functional>

#include "core/backup/backup_restore.h"

class QWidget;

namespace morvane {

class Clock;
class FileExport;
class SyncMeta;

class LocalBackupService final {
public:
    struct Dependencies {
        SyncMeta& meta;  // everything borrowed outlives the service
        const Clock& clock;
        FileExport& files;
        QString privateFolder;    // where the file is made, the user's alone
        QString documentsFolder;  // where "Save as…" starts
        // Moves this device's bill counter past the numbers given, which restored bills hold.
        std::function<void(const QStringList& billNos)> holdBillNumbers{};
    };

    explicit LocalBackupService(Dependencies dependencies);
    LocalBackupService(const LocalBackupService&) = delete;
    LocalBackupService& operator=(const LocalBackupService&) = delete;

    // The program's service.
    static LocalBackupService& instance();

    // The document of the boxes as they are now. Throws what the boxes throw.
    nlohmann::ordered_json buildBackupMap() const;
    // "morvane_backup_" + the local time as 2025-03-14T09-05-07 + ".json".
    QString backupFileName() const;
    // Reads the boxes at once, then encodes and writes on a worker: the file, mode 0600, in the
    // private folder. Throws std::runtime_error naming what failed.
    QCoro::Task<QString> exportToFile();
    // Exports, asks where to keep the copy ("Save as…") and writes it there, mode 0600: the
    // copy's path, or empty when the user cancelled. The private file is deleted either way.
    QCoro::Task<QString> shareBackup(QWidget* parent);

    // Throws BackupRestoreError for text that is not JSON or an entry of the wrong kind, with
    // nothing written; "Invalid backup file" and "Not a Morvane backup file" are answers.
    RestoreResult restoreFromJsonString(const QString& text);
    // Finishes a restore a stop cut short; nothing when none was. Never throws: what it cannot
    // finish is logged, its journal kept for the next start unless the file no longer reads.
    void finishInterruptedRestore();

private:
    QString journalPath() const;

    Dependencies m_deps;
};

}  // namespace morvane
