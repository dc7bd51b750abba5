// The desktop's own save dialog and file manager.
#pragma once

#include "core/media/file_export.h"

namespace morvane {

class DesktopFileExport final : public FileExport {
public:
    QString askSavePath(QWidget* parent, const QString& title, const QString& suggested, const QString& filter) override;
    bool openFolder(const QString& folder) override;

    // The one the program's screens share.
    static DesktopFileExport& instance();
};

}  // namespace morvane
