#include "core/backup/local_backup_service.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <qcoro/qcorofuture.h>

#include <stdexcept>

#include "core/backup/backup_document.h"
#include "core/backup/backup_snapshot.h"
#include "core/data/stowbox_database.h"
#include "core/media/file_export.h"
#include "core/service_locator.h"
#include "core/utils/clock.h"
#include "core/utils/private_folder.h"
#include "core/utils/worker_thread.h"

namespace morvane {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr const char* kJournalName = "restore_journal.json";

std::optional<Product> storedProduct(const QString& id) {
    const std::shared_ptr<ProductModel> stored = StowboxDatabase::productBox().get(stowbox::Key(id.toStdString()));
    if (!stored) return std::nullopt;
    return stored->toEntity();
}

}  // namespace

LocalBackupService::LocalBackupService(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

LocalBackupService& LocalBackupService::instance() { return sl().get<LocalBackupService>(); }

nlohmann::ordered_json LocalBackupService::buildBackupMap() const {
    return backupDocument(readBackupSnapshot(m_deps.clock.nowMs(), m_deps.meta));
}

QString LocalBackupService::backupFileName() const {
    QString stamp = QDateTime::fromMSecsSinceEpoch(m_deps.clock.nowMs()).toString(Qt::ISODate);
    stamp.replace(u':', u'-');
    const qsizetype fraction = stamp.indexOf(u'.');
    if (fraction >= 0) stamp.truncate(fraction);
    return QStringLiteral("morvane_backup_") + stamp + QStringLiteral(".json");
}

QCoro::Task<QString> LocalBackupService::exportToFile() {
    makePrivateFolder(m_deps.privateFolder);
    const QString path = QDir(m_deps.privateFolder).filePath(backupFileName());
    // One pass over the boxes here, so the file is one moment's picture; the rest on a worker.
    auto snapshot = std::make_shared<const BackupSnapshot>(readBackupSnapshot(m_deps.clock.nowMs(), m_deps.meta));
    QFuture<void> written = runOnWorker([snapshot, path] { writePrivateFile(path, backupFileBytes(backupDocument(*snapshot))); });
    co_await written;
    written.waitForFinished();  // rethrows what the worker threw
    co_return path;
}

QCoro::Task<QString> LocalBackupService::shareBackup(QWidget* parent) {
    const QString file = co_await exportToFile();
    const QString suggested = QDir(m_deps.documentsFolder).filePath(QFileInfo(file).fileName());
    QString saved;
    try {
        saved = saveCopyAs(m_deps.files, parent, file, QStringLiteral("Save shop backup"), suggested,
                           QStringLiteral("Backup (*.json)"));
        if (!saved.isEmpty()) QFile::setPermissions(saved, kOwnerOnly);
    } catch (...) {
        QFile::remove(file);
        throw;
    }
    QFile::remove(file);
    co_return saved;
}

QString LocalBackupService::journalPath() const { return QDir(m_deps.privateFolder).filePath(QString::fromLatin1(kJournalName)); }

RestoreResult LocalBackupService::restoreFromJsonString(const QString& text) {
    RestoreReading reading = readBackup(text, storedProduct, m_deps.clock.nowMs());
    if (!reading.plan) return reading.refusal;
    if (reading.plan->count() == 0) return writeRestorePlan(*reading.plan, m_deps.meta);
    // The file's text is kept until every record is written: a stop part-way restores it again
    // at the next start, which writes the same records once more.
    makePrivateFolder(m_deps.privateFolder);
    writePrivateFile(journalPath(), text.toUtf8());
    const RestoreResult result = writeRestorePlan(*reading.plan, m_deps.meta);
    if (m_deps.holdBillNumbers && !reading.plan->bills.empty()) {
        QStringList numbers;
        for (const Stamped<BillModel>& bill : reading.plan->bills) {
            numbers << bill.record.billNo;
            if (!bill.record.provisionalNo.isEmpty()) numbers << bill.record.provisionalNo;
        }
        m_deps.holdBillNumbers(numbers);
    }
    QFile::remove(journalPath());
    return result;
}

void LocalBackupService::finishInterruptedRestore() {
    if (!QFileInfo::exists(journalPath())) return;
    // No journal may stop a start: what cannot be finished is said, and the shop opens as it is.
    try {
        QFile journal(journalPath());
        if (!journal.open(QIODevice::ReadOnly)) throw std::runtime_error("its journal cannot be read");
        const QString text = QString::fromUtf8(journal.readAll());
        journal.close();
        restoreFromJsonString(text);
        QFile::remove(journalPath());  // also when the file answered that it is no backup
    } catch (const BackupRestoreError& error) {
        // Only a checked document is journalled; one that no longer reads is dropped.
        qWarning().noquote() << "Interrupted restore dropped: " + QString::fromUtf8(error.what());
        QFile::remove(journalPath());
    } catch (const std::exception& error) {
        // Kept for the next start: a write of the boxes that failed now may not fail then.
        qWarning().noquote() << "The interrupted restore could not be finished: " + QString::fromUtf8(error.what());
    }
}

}  // namespace morvane
