// Where the admin portal lives: the web site at the root of the back-office server's host, a
// value of the build (MORVANE_ADMIN_PORTAL_HOST).
#pragma once

#include <QString>
#include <QUrl>

namespace morvane {

// "api.morvane.in": what the portal's entry and its button name.
QString adminPortalHost();
// "https://" with the host and "/".
QUrl adminPortalAddress();

}  // namespace morvane
