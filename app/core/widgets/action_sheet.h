// A sheet that slides over a screen with a few actions as tiles; the user picks one, or taps
// beside the sheet (or presses Escape) to pick none.
#pragma once

#include <QString>

#include <vector>

#include "core/widgets/app_icon.h"
#include "core/widgets/modal_overlay.h"

namespace morvane {

class ActionSheet : public ModalOverlay {
    Q_OBJECT

public:
    struct Action {
        QString key;  // what `chosen` reports; never empty
        AppIconKind icon;
        QString label;
        const char* objectName;
        bool destructive = false;  // red
    };

    // Covers `host` (which owns it) with a dimmed backdrop and shows the actions on a white sheet
    // at its bottom; `title` may be empty.
    ActionSheet(QWidget* host, const QString& title, const std::vector<Action>& actions);

signals:
    // Sent once, after the sheet has closed: the action's key, or empty when it was dismissed.
    void chosen(const QString& key);

protected:
    void dismissed() override;

private:
    void choose(const QString& key);
};

}  // namespace morvane
