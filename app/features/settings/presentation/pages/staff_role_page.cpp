/*
 * Lists the staff roles like a radio group, with the permissions of the current one as chips, and
 * passes a pick on to PermissionService. The constructor copies the service's role into m_role and
 * showRole draws from that copy. A click runs select, which asks the service first and redraws
 * only when the role was stored, so a refusal leaves the page's role as it was.
 */
#include "features/settings/presentation/pages/staff_role_page.h"

#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/auth/app_permission.h"
#include "core/auth/permission_service.h"
#include "core/theme/app_palette.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/flow_layout.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

StaffRolePage::StaffRolePage(PageNavigation navigation, QWidget* parent)
    : QWidget(parent), m_navigation(std::move(navigation)), m_role(PermissionService::instance().role()) {
    setObjectName(QStringLiteral("staffRolePage"));
    // The callback reads the member, as the constructor's parameter has already been moved from.
    // m_column must be set before showRole, which fills it.
    m_column = settingsPageFrame(*this, t(QStringLiteral("Staff role")), [this] { m_navigation.popIfPossible(); }, 10).column;
    showRole();
}

void StaffRolePage::select(StaffRole role) {
    PermissionService& permissions = PermissionService::instance();
    // One call both checks and stores, so the two refusals return before m_role is touched and
    // only `stored` goes on to the redraw.
    switch (permissions.setRole(role)) {
    case RoleChange::lockedByServer:
        AppToast::error(this, t(QStringLiteral("This login’s role is assigned by admin.")));
        return;
    case RoleChange::needsUserManagement:
        AppToast::error(this, permissions.deniedMessage(AppPermission::userManagement));
        return;
    case RoleChange::stored: break;
    }
    m_role = role;
    showRole();
    AppToast::success(this, t(QStringLiteral("Role set to ")) + staffRoleLabel(role));
}

void StaffRolePage::showRole() {
    // Taking an item out of the layout does not delete its widget, which is still a child of the
    // body; the two are therefore disposed of separately. The closing stretch is an item without a
    // widget.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            // select runs inside the clicked signal of one of these rows, so deleting it directly
            // would destroy the sender in mid-call. Hiding it first keeps old and new rows from
            // showing together until the deletion happens.
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    QWidget* body = m_column->parentWidget();
    // The lock changes only the text: the rows stay clickable, and select reports the refusal.
    const bool locked = PermissionService::instance().roleLockedByServer();
    m_column->addWidget(settingsText(
        locked ? t(QStringLiteral("This phone is signed in as {role}. The admin assigned this login — it cannot be changed "
                             "here."),
                             {{QStringLiteral("role"), staffRoleLabel(m_role)}})
               : t(QStringLiteral("This device role controls which modules are available. Sensitive actions still "
                                "require the manager PIN.")),
        "color: #374151; font-size: 14px;", body));
    const QString accent = AppPalette::primary().name();
    for (const StaffRole role : kStaffRoles) {
        const bool chosen = role == m_role;
        auto* row = new QPushButton((chosen ? QStringLiteral("◉  ") : QStringLiteral("○  ")) + staffRoleLabel(role), body);
        row->setObjectName(QStringLiteral("staff_role_") + staffRoleName(role));
        row->setCheckable(true);
        row->setChecked(chosen);
        row->setCursor(Qt::PointingHandCursor);
        row->setMinimumHeight(44);
        // The chosen row gets a 2 px border in the accent colour, the others 1 px in grey.
        row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 14px; background: white;"
                                          " border: %1px solid %2; border-radius: 10px; color: #0F172A; }")
                               .arg(chosen ? 2 : 1)
                               .arg(chosen ? accent : QStringLiteral("#E5E7EB")));
        connect(row, &QPushButton::clicked, this, [this, role] { select(role); });
        m_column->addWidget(row);
    }
    auto* heading = settingsText(t(QStringLiteral("Permissions for this role")),
                                 "font-size: 16px; font-weight: 800; color: #0F172A; padding-top: 8px;", body);
    m_column->addWidget(heading);
    // The chips sit in a holder of their own, so the clearing loop above removes them all by
    // deleting this one widget.
    auto* chips = new QWidget(body);
    auto* flow = new FlowLayout(chips, 8);
    const std::set<AppPermission> allowed = PermissionService::permissionsFor(m_role);
    for (const AppPermission permission : kAppPermissions) {
        const bool may = allowed.contains(permission);
        auto* chip = new QLabel((may ? QStringLiteral("✓ ") : QStringLiteral("⊘ ")) + appPermissionLabel(permission), chips);
        chip->setObjectName(may ? QStringLiteral("permission_allowed") : QStringLiteral("permission_barred"));
        // `%1` stands twice and a single arg fills both, so text and border share one colour.
        chip->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 12px; padding: 3px 10px;")
                                .arg(may ? QStringLiteral("#0F766E") : QStringLiteral("#DC2626")));
        flow->addWidget(chip);
    }
    m_column->addWidget(chips);
    m_column->addStretch(1);
}

}  // namespace morvane
