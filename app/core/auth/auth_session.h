// The one signed-in session of the app: the server's token and the signed-in user, kept across
// restarts, and the counter the router follows to re-run its redirects.
#pragma once

#include <QString>

#include <optional>

#include "core/auth/auth_user.h"
#include "core/startup/desktop_profile.h"
#include "core/utils/value_notifier.h"

namespace morvane {

class SecureStore;

// Bumped once by every save and clear of the session, after the stored and the in-memory session
// agree; the router re-runs its redirect chain on it.
ValueNotifier<int>& authRouterNotifier();
void notifyAuthChanged();

// The token lives only in the secure store, under "auth_token" behind the launch profile's prefix;
// the user lives under the "auth_" keys of the box "settings". An older version kept the token
// in "settings" in the clear: `load` moves it into the secure store and deletes it there.
//
// Failures of the secure store (std::runtime_error with the store's reason) and of the box
// (stowbox::StowboxError) reach the caller; at start that is the start's failure screen.
// Everything runs on the UI thread, one operation at a time.
class AuthSession final {
public:
    static AuthSession& instance();

    AuthSession(const AuthSession&) = delete;
    AuthSession& operator=(const AuthSession&) = delete;

    // Set once at start, before `load`; the store must outlive every later call. The session is
    // signed out in memory until the next `load`, since what it held came from another store.
    void configure(SecureStore& secureStore, const DesktopProfile& profile);

    // Restores the session from storage without asking the server. The user is restored only when
    // a token exists and "auth_user_id" is stored: a user id stored as text is parsed (0 when it is
    // no number), a staff id that is not an integer is dropped, any other key holding another kind
    // than `save` writes is an error.
    void load();
    void save(const QString& token, const AuthUser& user);
    // Sign-out keeps the business data, the stored role, the owner id, the install id, the counter
    // PIN cache and any forced sign-out reason; it locks the admin portal again.
    void clear();
    // The server refused the session: keeps a non-empty `reason` for the sign-in screen, then clears.
    void forceLogout(const QString& reason);
    // The reason of the last forced sign-out, once; none after that.
    std::optional<QString> takeLogoutReason();

    bool isLoggedIn() const { return m_token && !m_token->isEmpty(); }
    const std::optional<QString>& token() const { return m_token; }
    const std::optional<AuthUser>& user() const { return m_user; }

private:
    AuthSession() = default;

    SecureStore& store() const;
    QString tokenKey() const;

    SecureStore* m_secureStore = nullptr;  // borrowed; set by configure
    DesktopProfile m_profile;
    std::optional<QString> m_token;
    std::optional<AuthUser> m_user;
};

}  // namespace morvane
