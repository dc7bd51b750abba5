// The sheet that adds a staff login or replaces the person behind one: the mobile after a fixed
// "+91 ", the display name, the role, and one full-width button. It checks nothing: the page
// checks what it closed with.
#pragma once

#include <QString>

#include <optional>

#include "core/widgets/modal_overlay.h"
#include "features/settings/domain/staff_user_rules.h"

class QComboBox;
class QLineEdit;

namespace morvane {

class StaffEditorSheet final : public ModalOverlay {
    Q_OBJECT

public:
    struct Answer {
        QString mobile;  // as typed
        QString displayName;
        QString role;
    };

    // Covers `host` (which owns it); `replacing` for "Replace", with the explanation that fits
    // the shop.
    StaffEditorSheet(QWidget* host, bool replacing, bool tablesOrKot, const StaffEditorStart& start,
                     const StaffRoleLabels& roles);

signals:
    // Once, as the sheet closes: the fields after the button, none after any other way out. Wait
    // for it with answerOf, which also answers for a sheet that went with its host.
    void finished(std::optional<morvane::StaffEditorSheet::Answer> answer);

protected:
    void dismissed() override { finish(std::nullopt); }

private:
    void finish(std::optional<Answer> answer);

    QLineEdit* m_mobile;
    QLineEdit* m_name;
    QComboBox* m_role;
};

}  // namespace morvane
