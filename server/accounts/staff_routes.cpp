/*
 * Serves the staff screen and the PINs of a shop's counters: a GET lists the staff logins, and a
 * POST names an action that changes a login, sets a PIN or switches the person at the counter.
 * Each call starts from its token, and the session found there decides the shop it may touch.
 * Ordinary actions run in one transaction. PIN actions take three steps: a transaction that checks
 * the caller and counts the try, the slow hash outside any transaction, and a second transaction
 * that checks again and writes.
 */
#include "server/accounts/staff_routes.h"

#include "server/accounts/accounts.h"
#include "server/accounts/hash_gate.h"
#include "server/accounts/mobile_number.h"
#include "server/accounts/secrets.h"
#include "server/accounts/sessions.h"
#include "server/accounts/sign_in_limits.h"
#include "server/http/api_server.h"
#include "server/http/iso_time.h"
#include "server/server_context.h"
#include "server/storage/database.h"

namespace morvane::server {

namespace {

// The roles an owner may give, in the order the staff screen lists them.
constexpr std::pair<const char*, const char*> kRoles[] = {
    {"waiter", "Waiter"}, {"cashier", "Cashier"}, {"kitchen", "Kitchen"}, {"manager", "Manager"}};

// A null result marks an unknown role: saveLogin refuses it, while the list shows the stored text
// in place of a label.
const char* roleLabel(const std::string& role) {
    for (const auto& [key, label] : kRoles)
        if (role == key) return label;
    return nullptr;
}

// Kept as text because leading zeros count: "0042" is a PIN and "42" is not.
bool isPin(const std::string& pin) {
    return pin.size() == 4 && pin.find_first_not_of("0123456789") == std::string::npos;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Once a first character is found a last one exists too, so the length cannot go wrong: in "
    // ab " they are at 1 and 2, which gives a length of 2.
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::optional<std::int64_t> idOf(const Json& body) {
    const auto id = body.is_object() ? body.find("id") : body.end();
    // The object test comes first, so `id` is not read for any other kind of body. A number sent
    // as text, or as 5.0, gives no id.
    if (!body.is_object() || id == body.end() || !id->is_number_integer()) return std::nullopt;
    return id->get<std::int64_t>();
}

// Keeps no state between calls beyond the context, so one object serves both routes.
class StaffRoutes final {
public:
    explicit StaffRoutes(ServerContext& context) : m_context(context) {}

    ApiReply list(const ApiCall& call) {
        // The reply starts as the refusal, so leaving the lambda early for want of a session sends
        // the 401.
        ApiReply reply = sessionEnded();
        m_context.database.read([&](SqlConnection& sql) {
            const std::optional<SignedIn> in = signedIn(sql, call.token, m_context.nowMs());
            if (!in) return;
            if (!mayManage(sql, *in)) {
                reply = ApiReply::refused(403, "Not allowed", "FORBIDDEN");
                return;
            }
            Json staff = Json::array();
            for (const SqlRow& row : sql.exec("SELECT id, display_name, mobile, staff_role, is_active, "
                                              "CASE WHEN pin_hash IS NULL THEN 0 ELSE 1 END, "
                                              "username, created_ms FROM users WHERE shop_id = ? AND is_staff = 1 ORDER BY created_ms, id",
                                              {in->shopId})) {
                const char* label = roleLabel(row.text(3));
                std::string phone = row.text(2);
                if (phone.starts_with('+')) phone.erase(0, 1);
                staff.push_back({{"id", row.integer(0)},
                                 {"display_name", row.text(1)},
                                 {"phone", phone},
                                 {"role", row.text(3)},
                                 {"role_label", label ? label : row.text(3)},
                                 {"is_active", row.integer(4) == 1},
                                 {"has_pin", row.integer(5) == 1},
                                 {"username", row.text(6)},
                                 {"created_at", isoUtc(row.integer(7))}});
            }
            Json roles = Json::object();
            for (const auto& [key, label] : kRoles) roles[key] = label;
            reply = ApiReply::ok({{"staff", staff}, {"roles", roles}});
        });
        return reply;
    }

    ApiReply post(const ApiCall& call) {
        const std::string action = call.text("action");
        // PIN actions branch off before a transaction is opened, since their hash would otherwise
        // hold the write transaction while it runs. They make their own session and permission
        // checks.
        if (action == "switch_pin" || action == "set_owner_pin" || action == "set_pin") return pinCall(call, action);
        ApiReply reply = sessionEnded();
        m_context.database.write([&](SqlConnection& sql) {
            const std::optional<SignedIn> in = signedIn(sql, call.token, m_context.nowMs());
            if (!in) return;
            if (!mayManage(sql, *in)) {
                reply = ApiReply::refused(403, "Not allowed", "FORBIDDEN");
                return;
            }
            if (action == "create") {
                reply = saveLogin(sql, *in, call.body, std::nullopt);
                return;
            }
            // Tested before the id, so a misspelt action is told as such and not as a missing
            // login. It also leaves set_active as the one action that reaches the last branch
            // below.
            const bool known = action == "update" || action == "delete" || action == "revoke" || action == "set_active";
            if (!known) {
                reply = ApiReply::refused(400, "Unknown staff action", "BAD_ACTION");
                return;
            }
            const std::optional<std::int64_t> id = idOf(call.body);
            // The statements below name the login by id alone and rest on this check: it keeps a
            // caller out of other shops, and is_staff = 1 keeps the owner's login from being
            // changed or deleted here.
            if (!id || sql.exec("SELECT id FROM users WHERE id = ? AND shop_id = ? AND is_staff = 1", {*id, in->shopId}).empty()) {
                reply = ApiReply::refused(404, "Staff login not found", "NOT_FOUND");
                return;
            }
            if (action == "update") {
                reply = saveLogin(sql, *in, call.body, *id);
            } else if (action == "delete") {
                // Finding a session joins its user, so the deleted person's devices are signed out
                // from their next call.
                sql.exec("DELETE FROM users WHERE id = ?", {*id});
                reply = ApiReply::ok(Json::object());
            } else if (action == "revoke") {
                // Signs the person out of every phone; the login stays, to sign in again.
                sql.exec("DELETE FROM sessions WHERE user_id = ?", {*id});
                reply = ApiReply::ok(Json::object());
            } else {
                // The body is an object here, because idOf found an id in it.
                const auto active = call.body.find("is_active");
                if (active == call.body.end() || !active->is_boolean()) {
                    reply = ApiReply::refused(400, "Say whether the login is active", "BAD_REQUEST");
                    return;
                }
                // The sessions stay but stop being accepted while is_active is 0; switched on
                // again, those not idle too long work without a new sign-in.
                sql.exec("UPDATE users SET is_active = ? WHERE id = ?", {std::int64_t{active->get<bool>() ? 1 : 0}, *id});
                reply = ApiReply::ok(Json::object());
            }
        });
        return reply;
    }

private:
    // The owner, or a staff login of a manager.
    static bool mayManage(SqlConnection& sql, const SignedIn& in) {
        // Read from the users table on each call, so a change of role holds from the next call
        // without signing in again.
        const SqlRows user = sql.exec("SELECT is_staff, staff_role FROM users WHERE id = ?", {in.userId});
        return !user.empty() && (user[0].integer(0) == 0 || user[0].text(1) == "manager");
    }

    // Without an `id` a new staff login is made; with one, that login is changed, and the caller
    // must already have checked that it belongs to the shop. The fields are checked before
    // anything is written, so a refusal leaves the row as it was.
    ApiReply saveLogin(SqlConnection& sql, const SignedIn& in, const Json& body, std::optional<std::int64_t> id) {
        const auto text = [&body](const char* key) {
            const auto found = body.find(key);
            return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
        };
        const std::optional<MobileNumber> mobile = MobileNumber::read(text("country_code"), text("mobile"));
        if (!mobile) return ApiReply::refused(400, "Enter a valid mobile number", "BAD_MOBILE");
        const std::string name = trimmed(text("display_name"));
        if (name.empty()) return ApiReply::refused(400, "Enter the staff name", "BAD_NAME");
        const std::string role = text("role");
        if (!roleLabel(role)) return ApiReply::refused(400, "Unknown role", "BAD_ROLE");
        // The number signs in by OTP, so it may belong to one account only.
        const SqlRows holder = sql.exec("SELECT id FROM users WHERE mobile = ? OR username = ?", {mobile->key(), mobile->national});
        // The search covers all shops. A new login conflicts with any holder, while an update may
        // find its own row, as when only the name changes. `!id` is tested first, so an empty id
        // is not read.
        if (!holder.empty() && (!id || holder[0].integer(0) != *id))
            return ApiReply::refused(409, "This mobile already has an account", "DUPLICATE");
        if (id) {
            sql.exec("UPDATE users SET mobile = ?, username = ?, display_name = ?, staff_role = ? WHERE id = ?",
                     {mobile->key(), mobile->national, name, role, *id});
            return ApiReply::ok(Json::object());
        }
        // The statement has seven places and the list six values: the id in the first place is
        // left to insertWithNewId.
        insertWithNewId(sql,
                        "INSERT INTO users (id, shop_id, username, mobile, display_name, staff_role, is_staff, created_ms) "
                        "VALUES (?, ?, ?, ?, ?, ?, 1, ?)",
                        {in.shopId, mobile->national, mobile->key(), name, role, m_context.nowMs()});
        return ApiReply::ok(Json::object());
    }

    // Sets a PIN (the caller's own, or a staff login's by whoever manages the shop) or switches the
    // counter to the person whose PIN it is. Each is a try against the device's and the shop's
    // limits, since "this PIN is taken" tells as much as a switch; the hash is made outside any
    // transaction and only while the gate lets it.
    ApiReply pinCall(const ApiCall& call, const std::string& action) {
        const std::string pin = call.text("pin");
        const bool switching = action == "switch_pin";
        // A PIN of the wrong form could match nobody, so it is refused before it takes a hashing
        // slot or counts as a try.
        if (!isPin(pin))
            return switching ? ApiReply::refused(422, "Wrong PIN", "BAD_PIN")
                             : ApiReply::refused(400, "The PIN must be 4 digits", "BAD_PIN");
        // Held in a local until the method returns, so it covers both the new hash and the trying
        // of old ones. A full gate refuses before takeTry, and no try is counted.
        const std::optional<HashGate::Pass> pass = m_context.hashing.enter();
        if (!pass) return hashingBusy();
        // One moment serves the whole call, so wrongTry measures a lock from the same time takeTry
        // set it.
        const std::int64_t now = m_context.nowMs();
        struct LegacyPin {
            std::int64_t user;
            std::string salt;
            std::string hash;
        };
        // These carry the results of the first transaction out to the hashing and the second one.
        // An empty `in` after it means the call was refused and `early` holds the reply.
        std::optional<SignedIn> in;
        std::int64_t target = 0;  // whose PIN is set
        std::string salt;
        std::vector<LegacyPin> legacy;
        std::vector<TryKey> tries;
        ApiReply early = sessionEnded();
        m_context.database.write([&](SqlConnection& sql) {
            in = signedIn(sql, call.token, m_context.nowMs());
            // The reply and the list are set anew at the start, so running the lambda again would
            // not add the legacy rows twice.
            early = sessionEnded();
            legacy.clear();
            if (!in) return;
            target = action == "set_owner_pin" ? in->userId : 0;
            if (action == "set_pin") {
                const std::optional<std::int64_t> id = idOf(call.body);
                if (!mayManage(sql, *in)) {
                    early = ApiReply::refused(403, "Not allowed", "FORBIDDEN");
                    // Clearing the session is the sign to stop: the test after the transaction
                    // then returns `early` before any hash is made.
                    in.reset();
                    return;
                }
                if (!id ||
                    sql.exec("SELECT id FROM users WHERE id = ? AND shop_id = ? AND is_staff = 1", {*id, in->shopId}).empty()) {
                    early = ApiReply::refused(404, "Staff login not found", "NOT_FOUND");
                    in.reset();
                    return;
                }
                target = *id;
            }
            // The device must stay first, because forgiveTry is later given tries.front() as the
            // subject to clear. The device is known by its session, so a new sign-in has a count
            // of its own.
            tries = {{&kPinTriesPerDevice, std::to_string(in->sessionId)}, {&kPinTriesPerShop, std::to_string(in->shopId)}};
            // The count is stored with this transaction, before the hash, so calls arriving
            // together each count even while none has been checked.
            if (const std::optional<std::int64_t> freeAt = takeTry(sql, tries, now)) {
                early = tooManyTries("Too many wrong PINs.", *freeAt, now);
                in.reset();
                return;
            }
            // The salt is made at the shop's first PIN call and then left alone, since a new one
            // would make the stored hashes unfindable. Reading it back gives the stored salt,
            // whether or not this call made it.
            sql.exec("UPDATE shops SET pin_salt = ? WHERE id = ? AND pin_salt IS NULL", {randomHex(16), in->shopId});
            salt = sql.exec("SELECT pin_salt FROM shops WHERE id = ?", {in->shopId}).at(0).text(0);
            for (const SqlRow& row : sql.exec("SELECT id, pin_salt, pin_hash FROM users WHERE shop_id = ? AND pin_salt IS NOT NULL "
                                              "AND pin_hash IS NOT NULL",
                                              {in->shopId}))
                legacy.push_back({row.integer(0), row.text(1), row.text(2)});
        });
        if (!in) return early;

        const std::string hashed = pinHash(pin, salt);
        // A PIN an earlier server hashed, under a salt of its person's own, is found by trying each.
        std::optional<LegacyPin> legacyHolder;
        // Each row costs one PBKDF2 run, since each has its own salt. The list shrinks as PINs are
        // set or used, because the second transaction clears pin_salt.
        for (const LegacyPin& row : legacy)
            if (passwordMatches(pin, row.hash, row.salt)) legacyHolder = row;

        ApiReply reply = sessionEnded();
        m_context.database.write([&](SqlConnection& sql) {
            // The session may have ended or its login been deactivated while the hash was made, so
            // it is checked again before anything changes.
            if (!signedIn(sql, call.token, m_context.nowMs())) {
                reply = sessionEnded();
                return;
            }
            // Looks for today's form first. A legacy match counts only if that person's hash is
            // still the one read earlier, because another call may have set a new PIN in between.
            std::optional<std::int64_t> holder;
            if (const SqlRows found = sql.exec("SELECT id FROM users WHERE shop_id = ? AND pin_hash = ?", {in->shopId, hashed});
                !found.empty())
                holder = found[0].integer(0);
            else if (legacyHolder &&
                     !sql.exec("SELECT id FROM users WHERE id = ? AND pin_hash = ?", {legacyHolder->user, legacyHolder->hash}).empty())
                holder = legacyHolder->user;
            // A switch fails when nobody has the PIN; setting fails when somebody else has it.
            // With target 7, no holder or holder 7 goes on, and holder 9 is refused, so a person
            // may set the same PIN again.
            if (switching ? !holder : holder && *holder != target) {
                // A PIN names one person of the shop, or a switch could not tell whom it meant.
                reply = switching ? wrongTry(sql, tries, now, 422, "Wrong PIN", "BAD_PIN")
                                  : wrongTry(sql, tries, now, 409, "Another person of the shop has this PIN", "PIN_TAKEN");
                return;
            }
            // Clears the device's count and takes one try back from the shop, so a shop at 12 goes
            // to 11.
            forgiveTry(sql, tries, tries.front());
            // When switching, `holder` is set, as the test above returned otherwise.
            const std::int64_t owner = switching ? *holder : target;
            // Kept in today's form, which also moves a PIN of an earlier server to it.
            sql.exec("UPDATE users SET pin_salt = NULL, pin_hash = ? WHERE id = ?", {hashed, owner});
            if (!switching) {
                reply = ApiReply::ok(Json::object());
                return;
            }
            // The switch only names the person to the counter; the session stays that of the login
            // that opened it. A user row that is gone gives an empty object, where the default of
            // false leads to the same refusal as a deactivated login.
            const Json person = userJson(sql, owner);
            reply = person.value("is_active", false) == true ? ApiReply::ok({{"user", person}})
                                                             : ApiReply::refused(403, "This login is deactivated", "INACTIVE");
        });
        return reply;
    }

    // A reference, so the context must outlive the server's handlers.
    ServerContext& m_context;
};

}  // namespace

void serveStaffRoutes(ApiServer& server, ServerContext& context) {
    // Both handlers hold a copy of the shared pointer, which keeps the object alive after this
    // function returns.
    auto routes = std::make_shared<StaffRoutes>(context);
    server.on("GET", "/api/staff", [routes](const ApiCall& call) { return routes->list(call); });
    server.on("POST", "/api/staff", [routes](const ApiCall& call) { return routes->post(call); });
}

}  // namespace morvane::server
