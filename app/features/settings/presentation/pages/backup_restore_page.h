// The door to the shop's local backup ("/settings/backup"): export a backup file and keep a copy
// where the owner chooses, restore one after saying which file will be written over the shop's
// records, and the way to the catalogue's CSV page.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/media/picked_file.h"
#include "core/navigation/page_navigation.h"

class QLabel;
class QPushButton;

namespace morvane {

class BusySpinner;
class FileExport;
class LocalBackupService;
class SettingsRow;

// One ".json" file the user chose; none when cancelled.
std::optional<PickedFile> chooseBackupFile(QWidget* parent);

class BackupRestorePage final : public QWidget {
    Q_OBJECT

public:
    struct Services {
        LocalBackupService& backup;  // all outlive the page
        FileExport& files;
        std::function<std::optional<PickedFile>(QWidget* parent)> chooseFile = chooseBackupFile;
        std::function<QCoro::Task<bool>(QWidget* context, QString title, QString message, QString confirm)> confirm;
        std::function<void()> scheduleSync;
        PageNavigation navigation;
    };

    explicit BackupRestorePage(Services services, QWidget* parent = nullptr);

    bool busy() const { return m_busy; }
    QCoro::Task<> exportBackup();
    QCoro::Task<> restoreFromFile();

private:
    void setBusy(bool busy);

    Services m_services;
    bool m_busy = false;
    QString m_savedCopy;  // the last copy kept, for "Open folder"
    SettingsRow* m_export;
    SettingsRow* m_restore;
    QLabel* m_notRestored;  // what the last file held that was not restored
    SettingsRow* m_csv;
    QPushButton* m_openFolder;
    BusySpinner* m_spinner;
};

}  // namespace morvane
