// A save dialog that answers with the path a test sets, and a file manager that records the
// folders it was asked to open.
#pragma once

#include <QStringList>

#include "core/media/file_export.h"

namespace morvane::test {

class FakeFileExport final : public FileExport {
public:
    QString askSavePath(QWidget*, const QString&, const QString& suggested, const QString&) override {
        suggestions << suggested;
        return answer;
    }
    bool openFolder(const QString& folder) override {
        openedFolders << folder;
        return opens;
    }

    QString answer;  // empty: the user cancels
    bool opens = true;
    QStringList suggestions;
    QStringList openedFolders;
};

}  // namespace morvane::test
