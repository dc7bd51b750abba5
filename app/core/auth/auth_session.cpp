// The session's storage: the token in the secure store, the user under the "auth_" settings keys.
#include "core/auth/auth_session.h"

#include <stdexcept>
#include <string>

#include "core/data/stored_fields.h"
#include "core/data/stowbox_database.h"
#include "core/security/secure_store.h"
#include "core/sync/setting_reads.h"
#include "features/settings/data/admin_portal_gate.h"
#include "stowbox/stowbox_error.h"

namespace morvane {

using stowbox::Value;

namespace {

// Moves the signed-in session between memory and its two stores and tells the router when it
// changes. `configure` has to come first, because every access to the token goes through `store()`
// and `tokenKey()`, which use what it set. `load` then fills memory without bumping the counter,
// while `save` and `clear` change the secure store first, the settings next, memory after that and
// the counter last. A secure store that refuses therefore stops either of them before the
// settings, memory or listeners are touched.
const QString kTokenEntry = QStringLiteral("auth_token");

// The plain entry in the settings box, which is only read and deleted here, never written. It has
// the same text as `kTokenEntry` but never gets a profile prefix.
constexpr const char* kLegacyToken = "auth_token";
constexpr const char* kUserId = "auth_user_id";
constexpr const char* kUsername = "auth_username";
constexpr const char* kShopName = "auth_shop_name";
constexpr const char* kIsActive = "auth_is_active";
constexpr const char* kIsStaff = "auth_is_staff";
constexpr const char* kStaffId = "auth_staff_id";
constexpr const char* kStaffRole = "auth_staff_role";
constexpr const char* kDisplayName = "auth_display_name";
constexpr const char* kLogoutReason = "auth_logout_reason";

[[noreturn]] void damaged(const char* key, const char* expected) {
    throw std::runtime_error(std::string("The stored session is damaged: ") + key + " is not " + expected +
                             ".");
}

// A missing key and a stored null both read as an empty string. Only a value of another kind
// throws, and that ends the whole `load`.
QString sessionText(stowbox::Box<Value>& settings, const char* key) {
    const std::optional<Value> value = settings.get(key);
    if (!value || value->isNull()) return {};
    const std::string* text = value->tryAs<std::string>();
    if (!text) damaged(key, "a text");
    return QString::fromStdString(*text);
}

// `load` passes true for the active flag and false for the staff flag, so a user stored without
// either key comes back active and not staff.
bool sessionFlag(stowbox::Box<Value>& settings, const char* key, bool fallback) {
    const std::optional<Value> value = settings.get(key);
    if (!value || value->isNull()) return fallback;
    const bool* flag = value->tryAs<bool>();
    if (!flag) damaged(key, "a boolean");
    return *flag;
}

void checkWritten(const std::expected<void, QString>& result) {
    if (!result)
        throw std::runtime_error("The secure store could not be written: " + result.error().toStdString());
}

}  // namespace

ValueNotifier<int>& authRouterNotifier() {
    static ValueNotifier<int> notifier(0);
    return notifier;
}

// The number itself carries no meaning. Going from 3 to 4, say, just gives listeners a value that
// differs from the last one.
void notifyAuthChanged() {
    authRouterNotifier().setValue(authRouterNotifier().value() + 1);
}

AuthSession& AuthSession::instance() {
    static AuthSession session;
    return session;
}

void AuthSession::configure(SecureStore& secureStore, const DesktopProfile& profile) {
    m_secureStore = &secureStore;
    m_profile = profile;
    m_token.reset();
    m_user.reset();
}

SecureStore& AuthSession::store() const {
    if (!m_secureStore) throw std::logic_error("AuthSession used before configure");
    return *m_secureStore;
}

// The profile "counter-2" gives "p_counter-2_auth_token", and a start without a profile gives
// "auth_token". Only the token is kept apart this way; the user's settings keys get no prefix
// here.
QString AuthSession::tokenKey() const {
    return m_profile.secureKey(kTokenEntry);
}

// Works on locals and assigns the members at the very end, so an exception on the way leaves the
// session in memory as it was.
void AuthSession::load() {
    const auto secure = store().get(tokenKey());
    if (!secure)
        throw std::runtime_error("The secure store could not be read: " + secure.error().toStdString());
    std::optional<QString> token = *secure;

    stowbox::Box<Value> settings = StowboxDatabase::settingsBox();
    const std::optional<Value> legacy = settings.get(kLegacyToken);
    const std::string* legacyText = legacy ? legacy->tryAs<std::string>() : nullptr;
    // The plain token counts only when the secure store has none or an empty one. A plain value
    // that is empty or no text is not moved, yet it is still deleted below.
    if ((!token || token->isEmpty()) && legacyText && !legacyText->empty()) {
        token = QString::fromStdString(*legacyText);
        checkWritten(store().set(tokenKey(), *token));
    }
    // Only after the secure store holds the token: a failed move keeps the one copy there is.
    if (legacy) settings.deleteKey(kLegacyToken);

    std::optional<AuthUser> user;
    if (token) {
        if (const std::optional<Value> id = settings.get(kUserId)) {
            AuthUser loaded;
            loaded.id = settingInteger(id).value_or(0);
            loaded.username = sessionText(settings, kUsername);
            loaded.shopName = sessionText(settings, kShopName);
            loaded.staffRole = sessionText(settings, kStaffRole);
            loaded.displayName = sessionText(settings, kDisplayName);
            loaded.isActive = sessionFlag(settings, kIsActive, true);
            loaded.isStaff = sessionFlag(settings, kIsStaff, false);
            if (const std::optional<Value> staffId = settings.get(kStaffId))
                if (const std::int64_t* integer = staffId->tryAs<std::int64_t>()) loaded.staffId = *integer;
            user = loaded;
        }
    }
    m_token = std::move(token);
    m_user = std::move(user);
}

void AuthSession::save(const QString& token, const AuthUser& user) {
    checkWritten(store().set(tokenKey(), token));

    stowbox::Box<Value> settings = StowboxDatabase::settingsBox();
    // A plain copy left here could be picked up by a later `load` once the secure store holds no
    // token.
    settings.deleteKey(kLegacyToken);
    settings.put(kUserId, Value(user.id));
    settings.put(kUsername, storedText(user.username));
    settings.put(kShopName, storedText(user.shopName));
    settings.put(kIsActive, Value(user.isActive));
    settings.put(kIsStaff, Value(user.isStaff));
    // Without the deletion, an owner saved after a staff user with id 7 would come back from the
    // next `load` with staff id 7.
    if (user.staffId)
        settings.put(kStaffId, Value(*user.staffId));
    else
        settings.deleteKey(kStaffId);
    settings.put(kStaffRole, storedText(user.staffRole));
    settings.put(kDisplayName, storedText(user.displayName));

    m_token = token;
    m_user = user;
    notifyAuthChanged();
}

void AuthSession::clear() {
    checkWritten(store().remove(tokenKey()));

    stowbox::Box<Value> settings = StowboxDatabase::settingsBox();
    // `kLogoutReason` is not in this list, because `forceLogout` stores it just before calling
    // `clear`.
    for (const char* key : {kLegacyToken, kUserId, kUsername, kShopName, kIsActive, kIsStaff, kStaffId,
                            kStaffRole, kDisplayName})
        settings.deleteKey(key);

    m_token.reset();
    m_user.reset();
    // The portal's unlock belongs to the sign-in that made it, whoever ends that sign-in.
    AdminPortalGate::lockAndClear();
    // Comes after the portal is locked, so a listener woken here finds both the session and the
    // portal closed.
    notifyAuthChanged();
}

// The reason is stored first because `clear` notifies the router, and whoever reacts to that can
// already read it. An empty reason writes nothing and leaves an earlier unread one in place.
void AuthSession::forceLogout(const QString& reason) {
    if (!reason.isEmpty()) StowboxDatabase::settingsBox().put(kLogoutReason, storedText(reason));
    clear();
}

std::optional<QString> AuthSession::takeLogoutReason() {
    stowbox::Box<Value> settings = StowboxDatabase::settingsBox();
    const std::optional<Value> stored = settings.get(kLogoutReason);
    if (!stored) return std::nullopt;
    // Nobody waits for this deletion: a failed one only shows the same reason once more.
    try {
        settings.deleteKey(kLogoutReason);
    } catch (const stowbox::StowboxError&) {
    }
    // The value was read before the deletion, so its text is still at hand. A stored value of
    // another kind is used up as well, but gives no reason.
    const std::string* text = stored->tryAs<std::string>();
    if (!text) return std::nullopt;
    return QString::fromStdString(*text);
}

}  // namespace morvane
