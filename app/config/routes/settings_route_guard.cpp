#include "config/routes/settings_route_guard.h"

#include "core/auth/auth_session.h"
#include "core/auth/permission_service.h"

namespace morvane {

namespace {

bool isAtOrBelow(const QString& path, const QString& parent) {
    return path == parent || path.startsWith(parent + QLatin1Char('/'));
}

bool isUnder(const QString& path, const char* page) {
    return isAtOrBelow(path, QStringLiteral("/settings/") + QLatin1String(page));
}

std::optional<AppPermission> refusedUnless(bool allowed, AppPermission right) {
    return allowed ? std::nullopt : std::optional(right);
}

}  // namespace

std::optional<AppPermission> settingsRefusal(const QString& path, const SettingsAccess& access) {
    if (!isAtOrBelow(path, QStringLiteral("/settings"))) return std::nullopt;
    // The printer pages show their own blocked page; the More menu opens the public menu and its
    // orders for every role.
    if (isUnder(path, "printer") || isUnder(path, "qr-orders") || isUnder(path, "digital-menu")) return std::nullopt;

    const bool maySeeSettings = access.can(AppPermission::settings);
    // A manager has no settings right of its own, yet the hub is where its team pages are.
    if (!maySeeSettings && !access.managerRole) return AppPermission::settings;

    if (isUnder(path, "staff-users"))
        return refusedUnless(!access.staffUser || access.managerRole, AppPermission::userManagement);
    if (isUnder(path, "devices")) return refusedUnless(access.managerRole, AppPermission::userManagement);
    if (isUnder(path, "backup"))
        return refusedUnless(!access.staffUser || access.can(AppPermission::userManagement),
                             AppPermission::userManagement);
    if (isUnder(path, "delete-account")) return refusedUnless(!access.staffUser, AppPermission::userManagement);
    // The activity log asks for the settings right wherever it is opened from.
    if (isUnder(path, "activity-log")) return refusedUnless(maySeeSettings, AppPermission::settings);
    return std::nullopt;
}

SettingsAccess settingsAccessFor(StaffRole role, bool staffUser) {
    return {
        .can = [rights = PermissionService::permissionsFor(role)](AppPermission permission) {
            return rights.contains(permission);
        },
        .staffUser = staffUser,
        .managerRole = role == StaffRole::owner || role == StaffRole::superAdmin || role == StaffRole::admin ||
                       role == StaffRole::manager,
    };
}

SettingsAccess currentSettingsAccess() {
    const auto& user = AuthSession::instance().user();
    return settingsAccessFor(PermissionService::instance().role(),
                             AuthSession::instance().isLoggedIn() && user && user->isStaff);
}

}  // namespace morvane
