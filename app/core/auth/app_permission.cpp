// Labels of the permissions.
#include "core/auth/app_permission.h"

#include "core/i18n/app_language_settings.h"

namespace morvane {

QString appPermissionLabel(AppPermission permission) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point at
    // a permission without a label. A new permission needs its enumerator, its place in
    // kAppPermissions with the array's size raised, and its case here.
    switch (permission) {
        case AppPermission::billing: return t("Billing");
        case AppPermission::discount: return t("Discount");
        case AppPermission::refund: return t("Refund");
        case AppPermission::reports: return t("Reports");
        case AppPermission::items: return t("Items");
        case AppPermission::stock: return t("Stock");
        case AppPermission::purchases: return t("Purchases");
        case AppPermission::expenses: return t("Expenses");
        case AppPermission::customers: return t("Customers");
        case AppPermission::settings: return t("Settings");
        case AppPermission::printer: return t("Printers");
        case AppPermission::userManagement: return t("User management");
        case AppPermission::kitchenDisplay: return t("Kitchen display");
        case AppPermission::recipes: return t("Recipes");
        case AppPermission::foodCost: return t("Food cost");
        case AppPermission::preparations: return t("Preparations");
    }
    // Reached only by a value cast from outside the enumerators; the label is then a null QString.
    return {};
}

}  // namespace morvane
