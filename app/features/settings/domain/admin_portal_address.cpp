/*
 * Builds the admin portal's https address from a host fixed at build time, with "/" as its path.
 */
#include "features/settings/domain/admin_portal_address.h"

namespace morvane {

QString adminPortalHost() {
    return QStringLiteral(MORVANE_ADMIN_PORTAL_HOST);
}

QUrl adminPortalAddress() {
    QUrl address;
    address.setScheme(QStringLiteral("https"));
    address.setHost(adminPortalHost());
    address.setPath(QStringLiteral("/"));
    return address;
}

}  // namespace morvane
