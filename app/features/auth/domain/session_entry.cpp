#include "features/auth/domain/session_entry.h"

#include "core/auth/local_user_data.h"
#include "core/auth/login_result.h"
#include "core/auth/permission_service.h"
#include "core/business/business_profile_settings.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

void adoptSignIn(const LoginResult& reply, const SessionEntry& entry, SessionEntryOptions options) {
    const bool ownerChanged = LocalUserData::adoptSession(reply.token, reply.user, entry.clock);
    // After the adoption, since a change of owner deletes the stored role. A staff login whose
    // role is empty or unknown gets the fewest rights: read as a stored device role, empty would
    // mean the owner.
    if (options.applyStaffRole && reply.user.isStaff)
        PermissionService::instance().applyServerRole(staffRoleOfStaffLogin(reply.user.staffRole));
    if (entry.checkAccountNow) entry.checkAccountNow();
    if (options.applyBusinessProfile && reply.businessProfile)
        entry.businessProfile.applyFromServer(*reply.businessProfile, true);
    if (ownerChanged) AppLanguageSettings::clearUserChoice();
    if (reply.appLanguage) AppLanguageSettings::applyFromServer(reply.appLanguage->toStdString(), ownerChanged);
}

}  // namespace morvane
