/*
 * Binds the two rights callbacks to the PermissionService singleton and turns a refused check into
 * an error toast, so a caller needs only the returned bool to decide whether its action goes on.
 */
#include "features/inventory/presentation/widgets/stock_permissions.h"

#include "core/auth/permission_service.h"
#include "core/i18n/app_language_settings.h"
#include "core/widgets/app_toast.h"

namespace morvane {

bool StockPermissions::allows(QWidget* context, AppPermission permission) const {
    if (can(permission)) return true;
    AppToast::error(context, deniedMessage(permission), t(QStringLiteral("Access denied")));
    return false;
}

StockPermissions StockPermissions::current() {
    return {
        .can = [](AppPermission permission) { return PermissionService::instance().can(permission); },
        .deniedMessage = [](AppPermission permission) { return PermissionService::instance().deniedMessage(permission); },
    };
}

}  // namespace morvane
