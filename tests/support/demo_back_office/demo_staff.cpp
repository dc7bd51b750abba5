/*
 * Answers the calls by which a shop's owner lists and changes the staff logins, for accounts that
 * the demo shop finds signed in. The logins of all shops, the owners' PINs and the next free id
 * sit in one JSON document, written to a file beside the shop's state file. A change goes from
 * `post` through `change` to the single action, which alters the document in memory; `post` then
 * writes it, or puts the old document back when the write fails. Lookups compare the account as
 * well as the id, so an owner reaches only logins of the own shop.
 */
#include "tests/support/demo_back_office/demo_staff.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

#include "core/security/password_digest.h"
#include "tests/support/demo_back_office/demo_json_file.h"
#include "tests/support/demo_back_office/demo_mobile.h"
#include "tests/support/demo_back_office/demo_refusal.h"
#include "tests/support/demo_back_office/demo_shop.h"

namespace morvane::demo {

using test::RecordedRequest;
using test::ScriptedReply;
using Json = nlohmann::ordered_json;

namespace {

// Neither value is stored beside a digest, so the PINs in an existing file match only as long as
// both stay the same.
constexpr int kPinRounds = 10'000;
constexpr int kPinHashBytes = 32;

// The roles an owner may give, in the order the server lists them.
const std::pair<const char*, const char*> kRoles[] = {
    {"waiter", "Waiter"}, {"cashier", "Cashier"}, {"kitchen", "Kitchen"}, {"manager", "Manager"}};

// Serves as the check of a role too: null means an owner cannot give it.
const char* roleLabel(const QString& role) {
    for (const auto& [key, label] : kRoles)
        if (role == QLatin1String(key)) return label;
    return nullptr;
}

ScriptedReply done() {
    return ScriptedReply::json(200, {{"ok", true}});
}

// A PIN as its salt and digest; the PIN itself is never written down.
Json pinDigest(const QString& pin) {
    QByteArray salt(16, Qt::Uninitialized);
    // Fills whole 32-bit words, so the salt's size must be a multiple of 4; 16 bytes take 4 words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    const QByteArray hash = pbkdf2Sha256(pin.toUtf8(), salt, kPinRounds, kPinHashBytes);
    return {{"salt", salt.toHex().toStdString()}, {"hash", hash.toHex().toStdString()}};
}

bool isPin(const QString& pin) {
    static const QRegularExpression kPin(QStringLiteral("^[0-9]{4}$"));
    return kPin.match(pin).hasMatch();
}

// The login as the list shows it. The PIN's salt and digest stay out, only `has_pin` tells that
// there is one, and a role without a label is shown by its key.
Json listed(const Json& login) {
    const char* label = roleLabel(jsonText(login, "role"));
    return {{"id", login["id"]},
            {"display_name", login["display_name"]},
            {"phone", login["phone"]},
            {"role", login["role"]},
            {"role_label", label ? Json(label) : login["role"]},
            {"is_active", login["is_active"]},
            {"has_pin", login.contains("pin")}};
}

}  // namespace

// Keeps a reference to `shop`, which therefore has to outlive this object.
DemoStaff::DemoStaff(const QString& stateFile, const DemoShop& shop, std::function<void(const QString&)> say)
    : m_file(besideStateFile(stateFile, "staff.json")), m_shop(shop), m_say(std::move(say)) {
    m_state = readListLog(m_file, "staff", "The staff list");
    // Gives a list without these entries its starting values. They are set in memory only and
    // reach the file with the first change.
    if (!m_state.contains("owner_pins")) m_state["owner_pins"] = Json::object();
    if (!m_state.contains("next_id")) m_state["next_id"] = 1;
}

void DemoStaff::serveOn(test::FakeBackOffice& server) {
    server.on("GET", QStringLiteral("/api/staff"), [this](const RecordedRequest& r) { return list(r); });
    server.on("POST", QStringLiteral("/api/staff"), [this](const RecordedRequest& r) { return post(r); });
}

ScriptedReply DemoStaff::list(const RecordedRequest& request) const {
    const DemoAccount* account = m_shop.signedInAccount(request);
    if (!account) return DemoShop::sessionEnded();
    const Json staff = loginsOf(account->id);
    // This JSON type keeps the order of insertion, so the roles arrive in the order of `kRoles`.
    Json roles = Json::object();
    for (const auto& [key, label] : kRoles) roles[key] = label;
    return ScriptedReply::json(200, {{"ok", true}, {"staff", staff}, {"roles", roles}});
}

ScriptedReply DemoStaff::post(const RecordedRequest& request) {
    const DemoAccount* account = m_shop.signedInAccount(request);
    if (!account) return DemoShop::sessionEnded();
    const Json before = m_state;
    ScriptedReply reply = change(account->id, request.json());
    // Writes only when an accepted action really changed something: `revoke`, or `set_active` with
    // the value already held, leaves the file alone. Setting the same PIN again does write,
    // because its salt is new.
    if (reply.status == 200 && m_state != before && !save()) {
        m_state = before;
        return m_shop.notSaved();
    }
    return reply;
}

ScriptedReply DemoStaff::change(int account, const Json& body) {
    const QString action = jsonText(body, "action");
    if (action == QLatin1String("create")) return saveLogin(account, body, nullptr);
    if (action == QLatin1String("set_owner_pin")) {
        if (!isPin(jsonText(body, "pin"))) return refusal(400, "The PIN must be 4 digits", "BAD_PIN");
        // Keys of a JSON object are text, so the account id is turned into a string; `forget` has
        // to build the same key.
        m_state["owner_pins"][std::to_string(account)] = pinDigest(jsonText(body, "pin"));
        return done();
    }
    // Checked before the login is looked up, so a mistyped action is told as such and not as a
    // missing login.
    const bool known = action == QLatin1String("update") || action == QLatin1String("delete") ||
                       action == QLatin1String("set_pin") || action == QLatin1String("set_active") ||
                       action == QLatin1String("revoke");
    if (!known) return refusal(400, "Unknown staff action", "BAD_ACTION");
    Json* login = loginOf(account, body);
    if (!login) return refusal(404, "Staff login not found", "NOT_FOUND");
    if (action == QLatin1String("update")) return saveLogin(account, body, login);
    if (action == QLatin1String("delete")) {
        Json& staff = m_state["staff"];
        // `erase` needs an iterator while `login` is a pointer, so the entry is found again by its
        // address. The loop must stop after the erase, which invalidates the iterator.
        for (auto it = staff.begin(); it != staff.end(); ++it)
            if (&*it == login) {
                staff.erase(it);
                break;
            }
        return done();
    }
    if (action == QLatin1String("set_pin")) {
        if (!isPin(jsonText(body, "pin"))) return refusal(400, "The PIN must be 4 digits", "BAD_PIN");
        (*login)["pin"] = pinDigest(jsonText(body, "pin"));
        return done();
    }
    if (action == QLatin1String("set_active")) {
        // `body` is an object here, since `loginOf` found an id in it. Only a JSON boolean is
        // taken; 1 or "true" is refused.
        const auto active = body.find("is_active");
        if (active == body.end() || !active->is_boolean())
            return refusal(400, "Say whether the login is active", "BAD_REQUEST");
        (*login)["is_active"] = active->get<bool>();
        return done();
    }
    // "revoke": staff logins hold no session on this server, so there is no phone to sign out.
    return done();
}

// Creates a login when `login` is null, else updates that one. All checks come before the first
// change, so a refusal leaves the list untouched. An update keeps the id, the PIN and whether the
// login is active.
ScriptedReply DemoStaff::saveLogin(int account, const Json& body, Json* login) {
    const std::optional<DemoMobile> mobile = DemoMobile::read(jsonText(body, "country_code"), jsonText(body, "mobile"));
    if (!mobile) return refusal(400, "Enter a valid mobile number", "BAD_MOBILE");
    const QString name = jsonText(body, "display_name").trimmed();
    if (name.isEmpty()) return refusal(400, "Enter the staff name", "BAD_NAME");
    const QString role = jsonText(body, "role");
    if (!roleLabel(role)) return refusal(400, "Unknown role", "BAD_ROLE");
    const std::string phone = (mobile->countryCode + mobile->national).toStdString();
    // The login being updated is skipped by its address, so it can keep its own number. Inactive
    // logins count as well, while another shop may use the same number.
    for (const Json& other : m_state["staff"])
        if (other["account"] == account && other["phone"] == phone && &other != login)
            return refusal(409, "This mobile is already a staff login of the shop", "DUPLICATE");
    if (!login) {
        const int id = m_state["next_id"].get<int>();
        // The counter only goes up, so the id of a deleted login is not given out again: after 1,
        // 2 and 3, deleting 3 still makes the next one 4.
        m_state["next_id"] = id + 1;
        m_state["staff"].push_back({{"id", id}, {"account", account}, {"is_active", true}});
        // Taken after the entry was added, because growing the array can move its elements.
        login = &m_state["staff"].back();
    }
    (*login)["display_name"] = name.toStdString();
    (*login)["phone"] = phone;
    (*login)["role"] = role.toStdString();
    return done();
}

// Null when the body has no whole-number id or the shop has no login with it. The pointer leads
// into `m_state` and holds until the staff array changes.
Json* DemoStaff::loginOf(int account, const Json& body) {
    const auto id = body.is_object() ? body.find("id") : body.end();
    if (id == body.end() || !id->is_number_integer()) return nullptr;
    for (Json& login : m_state["staff"])
        if (login["account"] == account && login["id"] == *id) return &login;
    return nullptr;
}

Json DemoStaff::loginsOf(int account) const {
    Json staff = Json::array();
    for (const Json& login : m_state["staff"])
        if (login["account"] == account) staff.push_back(listed(login));
    return staff;
}

// Inactive logins are counted too.
std::int64_t DemoStaff::loginCount(int account) const {
    const Json& staff = m_state["staff"];
    return std::count_if(staff.begin(), staff.end(), [account](const Json& login) { return login["account"] == account; });
}

// Removes the account's logins and its owner PIN. An account that has neither gives true without a
// write; false means the write failed and everything was put back.
bool DemoStaff::forget(int account) {
    const Json before = m_state;
    Json kept = Json::array();
    for (const Json& login : m_state["staff"])
        if (login["account"] != account) kept.push_back(login);
    m_state["staff"] = std::move(kept);
    m_state["owner_pins"].erase(std::to_string(account));
    if (m_state == before || save()) return true;
    m_state = before;
    return false;
}

bool DemoStaff::save() {
    const std::expected<void, QString> written = writeJsonFileWhole(m_file, m_state);
    if (!written) m_say(written.error());
    return written.has_value();
}

}  // namespace morvane::demo
