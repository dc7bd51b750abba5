// The guarded actions that a role may or may not be allowed.
#pragma once

#include <QString>

#include <array>

namespace morvane {

enum class AppPermission {
    billing,
    discount,
    refund,
    reports,
    items,
    stock,
    purchases,
    expenses,
    customers,
    settings,
    printer,
    userManagement,
    kitchenDisplay,
    recipes,
    foodCost,
    preparations,
};

// Every permission in the order the staff-role screen lists them.
inline constexpr std::array<AppPermission, 16> kAppPermissions = {
    AppPermission::billing,   AppPermission::discount,       AppPermission::refund,         AppPermission::reports,
    AppPermission::items,     AppPermission::stock,          AppPermission::purchases,      AppPermission::expenses,
    AppPermission::customers, AppPermission::settings,       AppPermission::printer,        AppPermission::userManagement,
    AppPermission::kitchenDisplay, AppPermission::recipes,   AppPermission::foodCost,       AppPermission::preparations,
};

// In the current language.
QString appPermissionLabel(AppPermission permission);

}  // namespace morvane
