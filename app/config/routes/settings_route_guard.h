// Which settings pages the signed-in role may open: the same conditions under which the settings
// hub offers each page, checked again on the way in, so a typed or deep-linked location is no
// way round them.
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "core/auth/app_permission.h"
#include "core/auth/staff_role.h"

namespace morvane {

struct SettingsAccess {
    std::function<bool(AppPermission)> can;
    bool staffUser = false;    // signed in with a staff login
    bool managerRole = false;  // owner, super admin, admin or manager
};

// The permission to name in the refusal when `path` is a settings location this user may not
// open; none when it may be opened (or is no settings location). The printer pages are left to
// the printer page itself, which shows its own blocked page; the public menu and its orders open
// for every role; a manager, who has no settings right, still reaches the hub and its team pages.
std::optional<AppPermission> settingsRefusal(const QString& path, const SettingsAccess& access);

// The facts of a user of `role` with the role's rights, signed in with a staff login or not.
SettingsAccess settingsAccessFor(StaffRole role, bool staffUser);

// The facts of the signed-in user, read from the session and the device's role.
SettingsAccess currentSettingsAccess();

}  // namespace morvane
