// The demo shop's answers.
#include "tests/support/demo_back_office/demo_shop.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include <nlohmann/json.hpp>

#include "core/security/password_digest.h"
#include "tests/support/demo_back_office/demo_json_file.h"
#include "tests/support/demo_back_office/demo_refusal.h"

namespace morvane::demo {

using Json = nlohmann::ordered_json;
using test::RecordedRequest;
using test::ScriptedReply;

namespace {

// These two values can be changed freely between runs: each start makes a new password, salt and
// hash, so no stored hash has to match older values.
constexpr int kPasswordRounds = 100'000;
constexpr int kPasswordHashBytes = 32;

// Draws each letter independently from the system generator. `bounded(n)` gives 0 to n - 1, so
// each index falls inside the alphabet, which must hold at least one letter.
QString randomText(const char* alphabet, int length) {
    const QString letters = QString::fromLatin1(alphabet);
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(letters.at(static_cast<int>(QRandomGenerator::system()->bounded(letters.size()))));
    return text;
}

QByteArray randomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    // The generator fills whole 32-bit words, so `count` must be a multiple of 4: 16 bytes are
    // filled as 4 words, while 18 would leave the last 2 uninitialized.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), count / 4);
    return bytes;
}

QByteArray passwordHash(const QString& password, const QByteArray& salt) {
    return pbkdf2Sha256(password.toUtf8(), salt, kPasswordRounds, kPasswordHashBytes);
}

// Sessions are kept by the hash of their token, so the state file holds nothing to sign in with.
QByteArray tokenKey(const QByteArray& token) {
    // No salt here, unlike for the password: a session is found by hashing the token of the call
    // again, so the same token must always give the same key.
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256);
}

// `startOtp` and `activate` both read the number through this, so a code stored under the number's
// key is found again even if the two calls write the number differently.
std::optional<DemoMobile> mobileOf(const Json& body) {
    return DemoMobile::read(jsonText(body, "country_code"), jsonText(body, "mobile"));
}

ScriptedReply badMobile() {
    return refusal(400, "Enter a valid mobile number", "BAD_MOBILE");
}

QString nowText() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

}  // namespace

DemoShop::DemoShop(QString stateFile, std::function<void(const QString&)> say)
    : m_stateFile(std::move(stateFile)), m_say(std::move(say)) {
    // A state file that cannot be read ends the construction here, before the first write, so its
    // content stays as it was.
    std::expected<DemoState, QString> state = readDemoState(m_stateFile);
    if (!state) throw std::runtime_error(state.error().toStdString());
    m_state = std::move(*state);

    // `passwordAccount` adds the account when the state has none. Only its salt and hash are
    // replaced on later starts, so its id and username, and with them its sessions, carry over.
    newPassword(passwordAccount());
    // Writes directly rather than through `save`, because a failure here has to stop the start
    // instead of only being told through `m_say`.
    if (const std::expected<void, QString> written = writeDemoState(m_stateFile, m_state); !written)
        throw std::runtime_error(written.error().toStdString());
}

// Changes memory only. Both callers, the constructor and `deleteAccount`, write the state
// afterwards.
void DemoShop::newPassword(DemoAccount& account) {
    // No 0/O or 1/l/I, so the printed password reads back as typed.
    m_credentials = {account.username, randomText("abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789", 12)};
    // The salt has to be replaced before the hash is made, since `login` derives the sent password
    // with the stored salt.
    account.passwordSalt = randomBytes(16);
    account.passwordHash = passwordHash(m_credentials.password, account.passwordSalt);
}

// The handlers capture `this`, so the shop must be alive whenever the server answers one of these
// routes.
void DemoShop::serveOn(test::FakeBackOffice& server) {
    server.on("POST", QStringLiteral("/api/login"), [this](const RecordedRequest& r) { return login(r); });
    server.on("GET", QStringLiteral("/api/status"), [this](const RecordedRequest& r) { return status(r); });
    server.on("POST", QStringLiteral("/api/logout"), [this](const RecordedRequest& r) { return logout(r); });
    server.on("POST", QStringLiteral("/api/trial_otp_start"),
              [this](const RecordedRequest& r) { return startOtp(r); });
    server.on("POST", QStringLiteral("/api/trial_activate"),
              [this](const RecordedRequest& r) { return activate(r); });
    server.on("POST", QStringLiteral("/api/trial_profile"),
              [this](const RecordedRequest& r) { return completeProfile(r); });
    server.on("GET", QStringLiteral("/api/business_types"),
              [](const RecordedRequest&) { return businessTypes(); });
}

ScriptedReply DemoShop::login(const RecordedRequest& request) {
    const Json body = request.json();
    const DemoAccount& account = passwordAccount();
    // The sent password is derived again with the stored salt and compared as a hash. A wrong
    // username and a wrong password get the same refusal.
    if (jsonText(body, "username") != account.username ||
        passwordHash(jsonText(body, "password"), account.passwordSalt) != account.passwordHash)
        return refusal(401, "Wrong username or password", "BAD_CREDENTIALS");
    return signedIn(account, false, body);
}

ScriptedReply DemoShop::status(const RecordedRequest& request) const {
    const DemoAccount* account = signedInAccount(request);
    if (!account) return sessionEnded();
    return ScriptedReply::json(200, {{"ok", true}, {"user", user(*account)}});
}

// A call without a live session is answered with ok as well, so signing out twice succeeds. Only
// the session of this token ends; other devices of the account stay signed in.
ScriptedReply DemoShop::logout(const RecordedRequest& request) {
    if (signedInAccount(request)) {
        // The header can be dereferenced because `signedInAccount` finds an account only when it
        // is present. The key must be hashed the same way as in `signedIn`.
        m_state.sessions.remove(tokenKey(*request.header("X-Api-Token")));
        if (!save()) return notSaved();
    }
    return ScriptedReply::json(200, {{"ok", true}});
}

ScriptedReply DemoShop::startOtp(const RecordedRequest& request) {
    const std::optional<DemoMobile> mobile = mobileOf(request.json());
    if (!mobile) return badMobile();
    // Kept as text, so a code with leading zeros such as 004217 keeps its six digits.
    const QString code = randomText("0123456789", 6);
    // Replaces an earlier code for the same number, so only the last one sent counts. The codes
    // live in memory alone and are gone after a restart.
    m_otps.insert(mobile->key(), code);
    // The tests take the code from this line as the text after its last space, so it has to stay
    // at the end.
    m_say(QStringLiteral("OTP for +%1 %2: %3").arg(mobile->countryCode, mobile->national, code));
    return ScriptedReply::json(200, {{"ok", true}, {"channel", "sms"}, {"phone_masked", mobile->masked().toStdString()}});
}

// Signs in or signs up by number. The refusals all come before the code is removed, so a caller
// refused for a wrong code, a missing account or a missing shop name can try again with the code
// sent. After that the account is created if needed, its profile is filled in if it is still
// pending, and `signedIn` writes account and session together.
ScriptedReply DemoShop::activate(const RecordedRequest& request) {
    const Json body = request.json();
    const std::optional<DemoMobile> mobile = mobileOf(body);
    if (!mobile) return badMobile();
    const auto sent = m_otps.constFind(mobile->key());
    if (sent == m_otps.cend() || *sent != jsonText(body, "otp")) return refusal(401, "Wrong OTP", "BAD_OTP");

    const QString mode = jsonText(body, "mode");
    const QString shopName = jsonText(body, "shop_name").trimmed();
    const QString businessType = jsonText(body, "business_type");
    DemoAccount* account = accountWithMobile(*mobile);
    // Mode `login` does not create an account, even with the right code.
    if (!account && mode == QLatin1String("login"))
        return refusal(404, "No shop is registered with this number", "NO_ACCOUNT");
    // A new number without a shop name is asked for one; the code stays valid for that answer.
    if (!account && mode != QLatin1String("auth") && shopName.isEmpty())
        return refusal(400, "Tell us your shop's name", "INVALID_SHOP");

    // From here the code is spent: a second call with it is answered "Wrong OTP".
    m_otps.remove(mobile->key());
    // Has to be noted before `account` is pointed at the new entry, as the null pointer is what
    // tells a new account from a known one.
    const bool created = account == nullptr;
    if (created) {
        m_state.accounts.append(
            {.id = newAccountId(), .username = mobile->national, .mobile = mobile->key(), .profilePending = true});
        // Taken after the append, because growing the list can move its elements.
        account = &m_state.accounts.last();
    }
    // Only a pending profile is filled in, so a shop name sent with a later sign-in does not
    // rename the shop. In mode `auth` without a name a new account stays pending and the reply
    // says `needs_profile`.
    if (account->profilePending && !shopName.isEmpty()) {
        account->shopName = shopName;
        account->businessType = businessType;
        account->profilePending = false;
    }
    return signedIn(*account, created, body);
}

// Unlike `activate`, this does not ask whether the profile is pending: a signed-in owner who calls
// it again replaces the shop's name and type.
ScriptedReply DemoShop::completeProfile(const RecordedRequest& request) {
    DemoAccount* account = signedInAccount(request);
    if (!account) return sessionEnded();
    const Json body = request.json();
    const QString shopName = jsonText(body, "shop_name").trimmed();
    if (shopName.isEmpty()) return refusal(400, "Tell us your shop's name", "INVALID_SHOP");
    account->shopName = shopName;
    account->businessType = jsonText(body, "business_type");
    account->profilePending = false;
    if (!save()) return notSaved();
    Json reply = {{"ok", true}, {"shop", shopOf(*account)}};
    if (const std::optional<Json> profile = businessProfileOf(*account)) reply["business_profile"] = *profile;
    return ScriptedReply::json(200, reply);
}

ScriptedReply DemoShop::businessTypes() {
    Json items = Json::array();
    const std::tuple<const char*, const char*, const char*> types[] = {{"grocery", "Kirana store", "🛒"},
                                                                       {"restaurant", "Restaurant", "🍽"},
                                                                       {"cafe", "Cafe", "☕"},
                                                                       {"bakery", "Bakery", "🥐"},
                                                                       {"retail", "Retail shop", "🏪"},
                                                                       {"general", "General store", "🏬"}};
    // Each inner pair starts with a string, so the JSON library builds an object from the list
    // rather than an array of arrays.
    for (const auto& [id, label, icon] : types)
        items.push_back({{"id", id}, {"label", label}, {"desc", "Demo shop type"}, {"icon", icon}});
    return ScriptedReply::json(200, {{"ok", true}, {"items", items}});
}

const DemoAccount* DemoShop::signedInAccount(const RecordedRequest& request) const {
    const std::optional<QByteArray> bearer = request.header("Authorization");
    const std::optional<QByteArray> token = request.header("X-Api-Token");
    // Both headers must carry the same token: with `X-Api-Token` ab12, `Authorization` has to read
    // exactly "Bearer ab12".
    if (!bearer || !token || token->isEmpty() || *bearer != "Bearer " + *token) return nullptr;
    const auto session = m_state.sessions.constFind(tokenKey(*token));
    if (session == m_state.sessions.cend()) return nullptr;
    // A session alone is not enough, its account must still be in the list. The pointer returned
    // leads into `m_state.accounts` and holds only until that list changes.
    for (const DemoAccount& account : m_state.accounts)
        if (account.id == session->account) return &account;
    return nullptr;
}

DemoAccount* DemoShop::signedInAccount(const RecordedRequest& request) {
    // `std::as_const` picks the const overload; without it this method would call itself without
    // end. The cast back is valid because this object is not const here.
    return const_cast<DemoAccount*>(std::as_const(*this).signedInAccount(request));
}

bool DemoShop::hasAccount(int id) const {
    return std::ranges::any_of(m_state.accounts, [id](const DemoAccount& account) { return account.id == id; });
}

QList<DemoSession> DemoShop::sessionsOf(int account) const {
    QList<DemoSession> sessions;
    for (const DemoSession& session : m_state.sessions)
        if (session.account == account) sessions.append(session);
    // A hash has no order of its own. A new row is always higher than those of all live sessions,
    // so sorting by row lists the devices in the order they signed in.
    std::ranges::sort(sessions, {}, &DemoSession::row);
    return sessions;
}

std::optional<int> DemoShop::sessionRow(const RecordedRequest& request) const {
    if (!signedInAccount(request)) return std::nullopt;
    return m_state.sessions.value(tokenKey(*request.header("X-Api-Token"))).row;
}

void DemoShop::seen(const RecordedRequest& request) {
    if (!signedInAccount(request)) return;
    // `operator[]` would add a blank session for an unknown token, which the check above rules
    // out.
    m_state.sessions[tokenKey(*request.header("X-Api-Token"))].lastSeenAt = nowText();
    save();
}

// Both account and row must match, so a row belonging to another account counts as `unknown`.
DemoShop::SessionEnd DemoShop::endSession(int account, int row) {
    for (auto it = m_state.sessions.begin(); it != m_state.sessions.end(); ++it) {
        if (it->account != account || it->row != row) continue;
        m_state.sessions.erase(it);
        return save() ? SessionEnd::ended : SessionEnd::notSaved;
    }
    return SessionEnd::unknown;
}

// The password account is the one without a mobile. An account with a mobile gives false before
// any hash is derived.
bool DemoShop::passwordMatches(int account, const QString& password) const {
    for (const DemoAccount& held : m_state.accounts)
        if (held.id == account)
            return held.mobile.isEmpty() && !held.passwordHash.isEmpty() &&
                   passwordHash(password, held.passwordSalt) == held.passwordHash;
    return false;
}

bool DemoShop::deleteAccount(int account) {
    // Copies of the state and the credentials are kept, so a failed write can put both back and
    // the old password goes on working.
    const DemoState before = m_state;
    const Credentials credentialsBefore = m_credentials;
    // Must be asked before the removal, when the account can still be looked at.
    const bool wasPasswordAccount = std::ranges::any_of(m_state.accounts, [account](const DemoAccount& held) {
        return held.id == account && held.mobile.isEmpty();
    });
    m_state.accounts.removeIf([account](const DemoAccount& held) { return held.id == account; });
    m_state.sessions.removeIf(
        [account](const QHash<QByteArray, DemoSession>::iterator& session) { return session->account == account; });
    // With the old account gone, `passwordAccount` finds none without a mobile and makes a new
    // one, with a new id and username.
    if (wasPasswordAccount) newPassword(passwordAccount());
    if (!save()) {
        m_state = before;
        m_credentials = credentialsBefore;
        return false;
    }
    // Told only after the write succeeded, so credentials that were rolled back are never
    // announced.
    if (wasPasswordAccount)
        m_say(QStringLiteral("The password account was deleted. Sign in with username %1 and password %2.")
                  .arg(m_credentials.username, m_credentials.password));
    return true;
}

ScriptedReply DemoShop::sessionEnded() {
    return refusal(401, "Session expired", "UNAUTHORIZED");
}

DemoAccount* DemoShop::accountWithMobile(const DemoMobile& mobile) {
    for (DemoAccount& account : m_state.accounts)
        if (account.mobile == mobile.key()) return &account;
    return nullptr;
}

// An empty mobile marks the password account. A new one is added in memory without a password, so
// the caller has to follow with `newPassword` and a write. Adding it at the front can move the
// other accounts, so pointers to them no longer hold.
DemoAccount& DemoShop::passwordAccount() {
    for (DemoAccount& account : m_state.accounts)
        if (account.mobile.isEmpty()) return account;
    // Its shop has no name yet, so signing in with it leads through the program's first set-up.
    m_state.accounts.prepend({.id = newAccountId(), .username = QStringLiteral("demo") + randomText("0123456789", 4)});
    return m_state.accounts.first();
}

int DemoShop::newAccountId() const {
    // Drawn at random rather than counted, so the accounts of a state made afresh are new owners
    // to the program too and never inherit the shop data an earlier account left on the computer.
    for (;;) {
        // The upper bound is exclusive, so ids run from 100,000 to 1,999,999,999, which fits an
        // `int`. An id already taken is drawn again.
        const int id = static_cast<int>(QRandomGenerator::system()->bounded(100'000, 2'000'000'000));
        if (std::none_of(m_state.accounts.cbegin(), m_state.accounts.cend(),
                         [id](const DemoAccount& account) { return account.id == id; }))
            return id;
    }
}

bool DemoShop::save() {
    const std::expected<void, QString> written = writeDemoState(m_stateFile, m_state);
    if (!written) m_say(written.error());
    return written.has_value();
}

ScriptedReply DemoShop::notSaved() const {
    return refusal(503, "The demo server could not save its state", "MAINTENANCE");
}

// The last step of both sign-in ways. Its `save` also writes what `activate` changed in the
// account just before.
ScriptedReply DemoShop::signedIn(const DemoAccount& account, bool created, const Json& body) {
    // The token leaves in this reply only; the state keeps its hash, so it cannot be told again
    // later.
    const QByteArray token = randomText("0123456789abcdef", 40).toLatin1();
    int lastRow = 0;
    // Rows are counted across all accounts, which keeps them unique: with live rows 1, 2 and 5 the
    // next is 6, and the first session gets 1.
    for (const DemoSession& session : std::as_const(m_state.sessions)) lastRow = std::max(lastRow, session.row);
    const QString now = nowText();
    m_state.sessions.insert(tokenKey(token), {.account = account.id,
                                              .row = lastRow + 1,
                                              .deviceId = jsonText(body, "device_id"),
                                              .deviceName = jsonText(body, "device_name"),
                                              .platform = jsonText(body, "platform"),
                                              .appVersion = jsonText(body, "app_version"),
                                              .createdAt = now,
                                              .lastSeenAt = now});
    // The write comes before the reply, so a token is handed out only once its session is in the
    // state file.
    if (!save()) return notSaved();
    Json reply = {{"ok", true}, {"token", token.toStdString()}, {"user", user(account)}, {"shop", shopOf(account)}};
    if (const std::optional<Json> profile = businessProfileOf(account)) reply["business_profile"] = *profile;
    reply["created"] = created;
    reply["needs_profile"] = account.profilePending;
    return ScriptedReply::json(200, reply);
}

std::optional<Json> DemoShop::businessProfileOf(const DemoAccount& account) const {
    // The function is empty until `profileShopsBy` is called, and calling an empty `std::function`
    // throws. A synced profile wins over the type given at sign-up.
    if (m_syncedProfile)
        if (std::optional<Json> synced = m_syncedProfile(account.id)) return synced;
    if (account.businessType.isEmpty()) return std::nullopt;
    return Json{{"type", account.businessType.toStdString()},
                {"updated_at_ms", QDateTime::currentMSecsSinceEpoch()}};
}

QString DemoShop::shopNameOf(const DemoAccount& account) const {
    // An empty synced name counts as none, so the name from sign-up shows until the counters have
    // synced one.
    const QString synced = m_syncedName ? m_syncedName(account.id) : QString();
    return synced.isEmpty() ? account.shopName : synced;
}

// Before the owner named the shop its name is empty, which leads the program into its first-run
// wizard.
Json DemoShop::shopOf(const DemoAccount& account) const {
    // The username of an account made by OTP is its national number, such as 9876543210. The
    // password account's username, such as demo1234, is no number, so its phone stays empty.
    const QString phone = account.mobile.isEmpty() ? QString() : account.username;
    return {{"name", shopNameOf(account).toStdString()}, {"phone_number", phone.toStdString()}};
}

Json DemoShop::user(const DemoAccount& account) const {
    return {{"id", account.id},
            {"username", account.username.toStdString()},
            {"shop_name", shopNameOf(account).toStdString()},
            {"is_active", true},
            {"is_staff", false},
            {"staff_id", nullptr},
            {"staff_role", "owner"},
            {"display_name", "Demo owner"}};
}

}  // namespace morvane::demo
