/*
 * Provides the one session object, built at the first instance() call.
 */
#include "features/settings/data/admin_portal_session.h"

namespace morvane {

AdminPortalSession& AdminPortalSession::instance() {
    static AdminPortalSession session;
    return session;
}

}  // namespace morvane
