// What every successful sign-in does with the server's reply before the shop opens.
#pragma once

#include <functional>

namespace morvane {

class BusinessProfileSettings;
class Clock;
struct LoginResult;

struct SessionEntry {
    BusinessProfileSettings& businessProfile;
    const Clock& clock;
    // Starts an account check and does not wait for it; none where nothing watches the account.
    std::function<void()> checkAccountNow{};
};

struct SessionEntryOptions {
    bool applyStaffRole = true;        // the sign-in screen does; the sign-up screen does not
    bool applyBusinessProfile = true;  // the reply's profile, when it has one
};

// The device is prepared for the user before the session is saved (see
// LocalUserData::adoptSession), then the staff role of a staff login, the account check, the
// reply's business profile and its language follow. A change of owner forgets the language the
// previous owner chose, so the server's language is forced then.
//
// Box and secure-store failures reach the caller; the session is then not saved, or saved with
// only what came before the failure.
void adoptSignIn(const LoginResult& reply, const SessionEntry& entry, SessionEntryOptions options = {});

}  // namespace morvane
