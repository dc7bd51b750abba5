// The sheet that slides over a screen to ask where a picture should come from, or whether to
// remove the one there is.
#pragma once

#include <vector>

#include "core/widgets/action_sheet.h"

namespace morvane {

class PictureSourceSheet final : public ActionSheet {
    Q_OBJECT

public:
    enum class Choice { none, camera, gallery, remove };
    Q_ENUM(Choice)

    struct Option {
        Choice choice;
        AppIconKind icon;
        QString label;
        const char* objectName;
        bool destructive = false;  // a red icon
    };

    // Covers `host` (which owns it) with a dimmed backdrop and shows the options on a white sheet
    // at its bottom; `title` may be empty. A click on the backdrop or Escape dismisses it.
    PictureSourceSheet(QWidget* host, const QString& title, const std::vector<Option>& options);

signals:
    // Sent once, after the sheet has closed: `none` when it was dismissed.
    void finished(morvane::PictureSourceSheet::Choice choice);
};

}  // namespace morvane
