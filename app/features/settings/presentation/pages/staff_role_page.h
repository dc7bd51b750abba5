// Which role this device works under and what each role may do. An owner's device picks its role
// here; a staff login's role comes from the server and is only shown. Reached by its path alone.
#pragma once

#include <QWidget>

#include "core/auth/staff_role.h"
#include "core/navigation/page_navigation.h"

class QVBoxLayout;

namespace morvane {

class StaffRolePage final : public QWidget {
    Q_OBJECT

public:
    explicit StaffRolePage(PageNavigation navigation, QWidget* parent = nullptr);

    StaffRole shownRole() const { return m_role; }
    void select(StaffRole role);

private:
    void showRole();

    PageNavigation m_navigation;
    StaffRole m_role;
    QVBoxLayout* m_column;
};

}  // namespace morvane
