#include "config/routes/settings_route_guard.h"

#include "core/auth/auth_session.h"
#include "core/auth/permission_service.h"

namespace morvane {

namespace {

bool isAtOrBelow(const QString& path, const QString& parent) {
    return path == parent || path.startsWith(parent + QLatin1Char('/'));
}

}  // namespace

std::optional<AppPermission> settingsRefusal(const QString& path, const SettingsAccess& access) {
    const QString settings = QStringLiteral("/settings");
    if (!isAtOrBelow(path, settings)) return std::nullopt;
    if (isAtOrBelow(path, settings + QStringLiteral("/printer"))) return std::nullopt;
    if (!access.can(AppPermission::settings)) return AppPermission::settings;

    const bool allowed = [&] {
        if (isAtOrBelow(path, settings + QStringLiteral("/staff-users"))) return !access.staffUser || access.managerRole;
        if (isAtOrBelow(path, settings + QStringLiteral("/devices"))) return access.managerRole;
        if (isAtOrBelow(path, settings + QStringLiteral("/backup")))
            return !access.staffUser || access.can(AppPermission::userManagement);
        if (isAtOrBelow(path, settings + QStringLiteral("/delete-account"))) return !access.staffUser;
        // Stock tracking and the negative-stock lock live here: not for cashiers and waiters.
        if (isAtOrBelow(path, settings + QStringLiteral("/business-setup"))) return access.shopAdminRole;
        return true;
    }();
    if (allowed) return std::nullopt;
    return AppPermission::userManagement;
}

SettingsAccess settingsAccessFor(StaffRole role, bool staffUser) {
    return {
        .can = [rights = PermissionService::permissionsFor(role)](AppPermission permission) {
            return rights.contains(permission);
        },
        .staffUser = staffUser,
        .managerRole = role == StaffRole::owner || role == StaffRole::superAdmin || role == StaffRole::admin ||
                       role == StaffRole::manager,
        .shopAdminRole = role == StaffRole::owner || role == StaffRole::superAdmin || role == StaffRole::admin,
    };
}

SettingsAccess currentSettingsAccess() {
    const auto& user = AuthSession::instance().user();
    return settingsAccessFor(PermissionService::instance().role(),
                             AuthSession::instance().isLoggedIn() && user && user->isStaff);
}

}  // namespace morvane
