/*
 * Offers three rows: export, restore and the way to the CSV page. Export and restore are
 * coroutines that the row taps start without awaiting, so they report failures as toasts
 * themselves. They share m_busy, which setBusy() keeps in step with the rows and the spinner.
 * After each co_await the code checks that the page still exists before it touches a member.
 */
#include "features/settings/presentation/pages/backup_restore_page.h"

#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <stdexcept>

#include "core/backup/local_backup_service.h"
#include "core/media/file_export.h"
#include "core/theme/app_palette.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/busy_spinner.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "features/settings/presentation/widgets/settings_row.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

QLabel* greyText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 13px;"));
    return label;
}

// The file's text, or std::runtime_error when it is not UTF-8.
QString utf8Text(const QByteArray& bytes) {
    // QString::fromUtf8 would silently put replacement characters in place of bad bytes, and these
    // could end up in the restored records. The decoder remembers the error instead.
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoding happens in this conversion to QString, since the decoder's call returns a lazy
    // object. With auto here, hasError() would be asked before any byte was read.
    QString text = decoder(bytes);
    if (decoder.hasError()) throw std::runtime_error("The file is not UTF-8 text");
    return text;
}

}  // namespace

std::optional<PickedFile> chooseBackupFile(QWidget* parent) {
    return pickFileToRead(parent, t(QStringLiteral("Restore from file")), QStringLiteral("Backup (*.json)"));
}

BackupRestorePage::BackupRestorePage(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("backupRestorePage"));
    const SettingsPageFrame frame = settingsPageFrame(*this, t(QStringLiteral("Backup & restore")),
                                                      [this] { m_services.navigation.popIfPossible(); }, 10);
    QVBoxLayout* rows = frame.column;
    QWidget* body = rows->parentWidget();
    rows->addWidget(greyText(t(QStringLiteral("Export a local JSON backup of products, stock, bills, customers, expenses, "
                                            "suppliers and purchases. Every product field is included. Use Sync now "
                                            "after restore.")),
                             body));
    m_export = new SettingsRow(QStringLiteral("backup_export"), QStringLiteral("📤"),
                               t(QStringLiteral("Export backup")), body, true);
    m_export->setSubtitle(t(QStringLiteral("Share or save a JSON file")));
    m_export->setOnTap([this] { exportBackup(); });
    rows->addWidget(m_export);
    m_openFolder = new QPushButton(t(QStringLiteral("Open folder")), body);
    m_openFolder->setObjectName(QStringLiteral("backup_open_folder"));
    m_openFolder->setProperty("buttonStyle", QStringLiteral("outlined"));
    // Hidden until an export returns a path, as there is no folder to open before that.
    m_openFolder->hide();
    connect(m_openFolder, &QPushButton::clicked, this, [this] {
        // When the folder cannot be opened, the toast names it instead. For a copy at
        // /home/shop/b.json that is /home/shop, without the file name.
        if (!m_services.files.openFolder(QFileInfo(m_savedCopy).absolutePath()))
            AppToast::info(this, QFileInfo(m_savedCopy).absolutePath(), t(QStringLiteral("Saved in")));
    });
    rows->addWidget(m_openFolder, 0, Qt::AlignLeft);
    m_restore = new SettingsRow(QStringLiteral("backup_restore"), QStringLiteral("📥"),
                                t(QStringLiteral("Restore from file")), body, true);
    m_restore->setSubtitle(t(QStringLiteral("Import a Morvane backup JSON")));
    m_restore->setOnTap([this] { restoreFromFile(); });
    rows->addWidget(m_restore);
    // Stays until the next restore: a toast goes before the owner has read what the file lacked.
    m_notRestored = new QLabel(body);
    m_notRestored->setObjectName(QStringLiteral("backup_not_restored"));
    m_notRestored->setWordWrap(true);
    // The text holds the file's name and lines from the restore result. With automatic detection a
    // QLabel could take tags in them for rich text.
    m_notRestored->setTextFormat(Qt::PlainText);
    m_notRestored->setStyleSheet(QStringLiteral("QLabel#backup_not_restored { color: #9A3412; background: #FFF7ED; "
                                                "border: 1px solid #FDBA74; border-radius: 8px; padding: 10px; "
                                                "font-size: 13px; }"));
    m_notRestored->hide();
    rows->addWidget(m_notRestored);
    rows->addSpacing(10);
    auto* heading = new QLabel(t(QStringLiteral("Import / Export")), body);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800; color: #0F172A;"));
    rows->addWidget(heading);
    rows->addWidget(greyText(t(QStringLiteral("Product CSV for Excel. Update prices, stock, GST, and the other item fields, "
                                            "then import the file back.")),
                             body));
    m_csv = new SettingsRow(QStringLiteral("products_import_export"), QStringLiteral("🔃"),
                            t(QStringLiteral("Import / Export")), body, true);
    m_csv->setSubtitle(t(QStringLiteral("Export or import the product CSV")));
    m_csv->setOnTap([this] {
        // Both the busy state and the push function are checked, as push may be unset and calling
        // an empty std::function throws.
        if (!m_busy && m_services.navigation.push) m_services.navigation.push(QStringLiteral("/products/import-export"), {}, {});
    });
    rows->addWidget(m_csv);
    m_spinner = new BusySpinner(28, 3, AppPalette::primary(), body);
    m_spinner->hide();
    rows->addWidget(m_spinner, 0, Qt::AlignHCenter);
    rows->addStretch(1);
}

// Disables all three rows together, so neither a second transfer nor the CSV page can be started
// from them while one runs.
void BackupRestorePage::setBusy(bool busy) {
    m_busy = busy;
    for (SettingsRow* card : {m_export, m_restore, m_csv}) card->setEnabled(!busy);
    m_spinner->setVisible(busy);
}

// A call while busy returns at once and changes nothing. Otherwise the flag is set before the
// first suspension, so a second tap cannot start another export.
QCoro::Task<> BackupRestorePage::exportBackup() {
    if (m_busy) co_return;
    // The page can be closed while the export is suspended, and the coroutine would then resume
    // with a dangling this. The pointer turns null in that case.
    QPointer<BackupRestorePage> self(this);
    setBusy(true);
    try {
        QCoro::Task<QString> sharing = m_services.backup.shareBackup(this);
        const QString saved = co_await std::move(sharing);
        if (!self) co_return;
        // An empty path means no copy was kept: no toast is shown, and an earlier copy stays the
        // target of "Open folder".
        if (!saved.isEmpty()) {
            m_savedCopy = saved;
            m_openFolder->show();
            AppToast::success(this, t(QStringLiteral("Backup ready to share")), t(QStringLiteral("Exported")));
        }
    } catch (const std::exception& error) {
        // An exception can also arrive after the page has closed, so the check is repeated before
        // the toast uses this.
        if (!self) co_return;
        AppToast::error(this, QString::fromUtf8(error.what()), t(QStringLiteral("Export failed")));
    }
    // Reached after success, an empty result and a failure alike; only a closed page skips it.
    setBusy(false);
}

// Goes through choosing, confirming, restoring and then reporting. The page turns busy only after
// the yes, so a failed or cancelled choice and a declined question can simply return.
QCoro::Task<> BackupRestorePage::restoreFromFile() {
    if (m_busy) co_return;
    QPointer<BackupRestorePage> self(this);
    std::optional<PickedFile> file;
    try {
        file = m_services.chooseFile(this);
    } catch (const std::exception& error) {
        AppToast::error(this, QString::fromUtf8(error.what()), t(QStringLiteral("Import failed")));
        co_return;
    }
    if (!file) co_return;
    // A restore writes the file's records over the shop's own and sends them to every counter.
    QCoro::Task<bool> asking = m_services.confirm(
        this, QStringLiteral("Restore from this file?"),
        QStringLiteral("The records in %1 replace the ones with the same ids on this device, and the next sync sends "
                       "them to every counter.")
            .arg(file->name),
        QStringLiteral("Restore"));
    const bool yes = co_await std::move(asking);
    // Nothing is awaited after this point, so one check covers the rest of the function.
    if (!yes || !self) co_return;
    setBusy(true);
    try {
        // The text is decoded before the service is called, so a file that is not UTF-8 throws
        // without any record being written.
        const RestoreResult result = m_services.backup.restoreFromJsonString(utf8Text(file->bytes));
        // Comes after the restore has returned, so a restore that throws schedules no sync.
        if (m_services.scheduleSync) m_services.scheduleSync();
        // The name is filled in before the list is appended, so a "%1" within the list stays as it
        // is.
        m_notRestored->setText(t(QStringLiteral("Not restored from %1:\n")).arg(file->name) +
                               result.notRestored.join(u'\n'));
        // A restore that left nothing out hides the note of an earlier one.
        m_notRestored->setVisible(!result.notRestored.isEmpty());
        AppToast::success(this, result.message, t(QStringLiteral("Restore")));
    } catch (const std::exception& error) {
        AppToast::error(this, QString::fromUtf8(error.what()), t(QStringLiteral("Import failed")));
    }
    setBusy(false);
}

}  // namespace morvane
