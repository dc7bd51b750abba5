/*
 * Signs people in by password or by a texted code, and keeps, lists and ends the sessions that
 * come of it. Both ways in finish in one helper, which opens the session and gathers the user and
 * shop for the reply. Calls that carry a token look it up inside their own transaction before they
 * touch anything. Slow work, the hashing of passwords and the sending of messages, is kept outside
 * the transactions. A single handler object serves all the routes and holds just a reference to
 * the context, so the context must outlive the server's routes.
 */
#include "server/accounts/account_routes.h"

#include "server/accounts/accounts.h"
#include "server/accounts/hash_gate.h"
#include "server/accounts/mobile_number.h"
#include "server/accounts/secrets.h"
#include "server/accounts/sessions.h"
#include "server/accounts/sign_in_limits.h"
#include "server/http/api_server.h"
#include "server/http/iso_time.h"
#include "server/messaging/message_sender.h"
#include "server/server_context.h"
#include "server/storage/database.h"

namespace morvane::server {

namespace {

// Added to the time of sending to give expires_ms, and also the source of the minutes named in the
// message. A code still holds at exactly that moment and fails one millisecond later, since
// activate refuses it when expires_ms is less than now.
constexpr std::int64_t kOtpLifetimeMs = 5 * kMinuteMs;

// Blank text gives an empty string, which the callers take as no name given; without that check
// substr would throw on npos. For " Anand Cafe " first is 1 and the last kept character is at 10,
// so 10 - 1 + 1 = 10 characters are kept.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The number is part of the digest, so the same six digits sent to two numbers are stored
// differently. startOtp stores it and activate compares it, so a change here makes codes already
// sent fail.
std::string otpDigest(const MobileNumber& mobile, const std::string& code) { return sha256Hex(mobile.key() + "|" + code); }

// Answered before any try is counted: without a readable number there is no key to count it under.
ApiReply badMobile() { return ApiReply::refused(400, "Enter a valid mobile number", "BAD_MOBILE"); }

// A sign-in's reply: a new session with the shop's data.
Json signedInReply(SqlConnection& sql, std::int64_t userId, bool created, const Json& body, std::int64_t nowMs) {
    // Takes a user id that exists and has a shop; at(0) throws otherwise. It must run in a write
    // transaction, because opening the session adds a row.
    const SqlRows user = sql.exec("SELECT u.shop_id, s.profile_pending FROM users u JOIN shops s ON s.id = u.shop_id WHERE u.id = ?",
                                  {userId});
    const std::int64_t shop = user.at(0).integer(0);
    Json reply{{"token", openSession(sql, userId, shop, body, nowMs)},
               {"user", userJson(sql, userId)},
               {"shop", shopJson(sql, shop)}};
    // Left out, not sent as null, when the shop has no profile.
    if (const std::optional<Json> profile = businessProfileJson(sql, shop)) reply["business_profile"] = *profile;
    reply["created"] = created;
    // A shop made without a name is marked pending, and this flag has the program ask for it;
    // completeProfile or a later sign-in with a name clears the mark.
    reply["needs_profile"] = user.at(0).integer(1) == 1;
    return reply;
}

// Calls may run on several threads at once, so handlers keep what they work out in locals and
// share state through the database and the context.
class AccountRoutes final {
public:
    explicit AccountRoutes(ServerContext& context) : m_context(context) {}

    // The password is hashed outside any transaction and only while the gate lets it, so a storm
    // of tries neither holds the database's write lock nor every answering thread.
    ApiReply login(const ApiCall& call) {
        const std::string username = call.text("username");
        // Named on its own because a right password forgives this key in particular, besides being
        // passed with the whole set.
        const TryKey user{&kPasswordTriesPerUser, username};
        const TryKey tries[] = {user, {&kPasswordTriesPerAddress, addressSubject(call.clientAddress)}};
        // Held until login returns, so it covers both the comparison and a possible renewal of the
        // hash. When the gate is full the call ends here, before a try is counted.
        const std::optional<HashGate::Pass> pass = m_context.hashing.enter();
        if (!pass) return hashingBusy();
        // Read once, so the try taken in the first transaction and its outcome in the second bear
        // the same time.
        const std::int64_t now = m_context.nowMs();
        // A copy of the row, kept so that the hashing can run after the first transaction has
        // ended.
        struct Stored {
            std::int64_t id;
            std::string salt;  // of a hash an earlier server made; empty for today's
            std::string hash;
        };
        std::optional<Stored> stored;
        std::optional<ApiReply> refusal;
        m_context.database.write([&](SqlConnection& sql) {
            // Cleared at the start so that the lambda gives the same result if it is run more than
            // once.
            stored.reset();
            refusal.reset();
            // The try is counted before the password is looked at, so guesses sent in parallel are
            // each counted before their hashing begins.
            if (const std::optional<std::int64_t> freeAt = takeTry(sql, tries, now)) {
                refusal = tooManyTries("Too many wrong passwords.", *freeAt, now);
                return;
            }
            // Users who sign in by OTP alone have no password hash and are passed over here, which
            // makes them look the same as an unknown name.
            const SqlRows rows = sql.exec(
                "SELECT id, COALESCE(password_salt, ''), password_hash FROM users WHERE username = ? AND password_hash IS NOT NULL",
                {username});
            if (!rows.empty()) stored = Stored{rows[0].integer(0), rows[0].text(1), rows[0].text(2)};
        });
        if (refusal) return *refusal;
        // A name that has no password costs the same hash, so the time of the answer tells no names.
        bool matches = false;
        if (stored)
            matches = passwordMatches(call.text("password"), stored->hash, stored->salt);
        else
            passwordHash(call.text("password"));
        // The plain password is at hand only during a sign-in, so this is where an outdated hash
        // can be replaced. It is worked out here, ahead of the transaction that stores it; empty
        // means there is nothing to renew. Testing matches first keeps stored from being read when
        // no user was found.
        const std::string renewed = matches && hashIsOutdated(stored->hash, stored->salt) ? passwordHash(call.text("password")) : "";

        ApiReply reply;
        m_context.database.write([&](SqlConnection& sql) {
            // A password changed while this one was hashed is not the one that matched.
            const bool still = matches && !sql.exec("SELECT id FROM users WHERE id = ? AND password_hash = ?",
                                                    {stored->id, stored->hash})
                                               .empty();
            // An unknown name, a wrong password and a password changed meanwhile all end here with
            // one answer, so the caller cannot tell them apart.
            if (!still) {
                reply = wrongTry(sql, tries, now, 401, "Wrong username or password", "BAD_CREDENTIALS");
                return;
            }
            // Done before the account's state is checked, so the right password of a deactivated
            // account does not count as a wrong try.
            forgiveTry(sql, tries, user);
            if (!renewed.empty())
                sql.exec("UPDATE users SET password_salt = NULL, password_hash = ? WHERE id = ?", {renewed, stored->id});
            // Told only after the password has matched; anyone else gets the plain refusal above
            // and does not learn that the account exists.
            if (sql.exec("SELECT is_active FROM users WHERE id = ?", {stored->id}).at(0).integer(0) != 1) {
                reply = ApiReply::refused(403, "Account deactivated", "INACTIVE");
                return;
            }
            // The session is opened in the transaction that rechecked the hash, so no password
            // change can slip in between the two.
            reply = ApiReply::ok(signedInReply(sql, stored->id, false, call.body, now));
        });
        return reply;
    }

    // A counter checks its status every few seconds: an hour after its last note the session is
    // noted as seen again, so a counter in use is never signed out for idling, at one write an hour.
    ApiReply status(const ApiCall& call) {
        constexpr std::int64_t kSeenNoteMs = 60 * kMinuteMs;
        const std::int64_t now = m_context.nowMs();
        ApiReply reply = sessionEnded();
        std::optional<SignedIn> in;
        // The frequent case is this read alone; a write follows only when the note is due.
        m_context.database.read([&](SqlConnection& sql) {
            in = signedIn(sql, call.token, now);
            reply = in ? ApiReply::ok({{"user", userJson(sql, in->userId)}}) : notSignedIn(sql, call.token);
        });
        // With a session last noted at 10:00, a check at 10:59 returns here and one at 11:00 goes
        // on to write, since equality no longer counts as later.
        if (!in || in->lastSeenMs + kSeenNoteMs > now) return reply;
        try {
            m_context.database.write([&](SqlConnection& sql) {
                // The condition on last_seen_ms keeps a slower check from setting the time back
                // when two run at once.
                sql.exec("UPDATE sessions SET last_seen_ms = ? WHERE id = ? AND last_seen_ms < ?", {now, in->sessionId, now});
            });
        } catch (const SqlError& error) {
            // The status stands; the note is made at the next check.
            m_context.say(std::string("a session could not be noted as seen: ") + error.what());
        }
        return reply;
    }

    // Ends the one session of this token; the user's other devices stay signed in. A token that is
    // unknown or has ended is answered ok as well, so signing out can be repeated.
    ApiReply logout(const ApiCall& call) {
        m_context.database.write([&](SqlConnection& sql) {
            if (const std::optional<SignedIn> in = signedIn(sql, call.token, m_context.nowMs()))
                sql.exec("DELETE FROM sessions WHERE id = ?", {in->sessionId});
        });
        return ApiReply::ok(Json::object());
    }

    ApiReply startOtp(const ApiCall& call) {
        const std::optional<MobileNumber> mobile = MobileNumber::read(call.text("country_code"), call.text("mobile"));
        if (!mobile) return badMobile();
        // Kept as text, so a code such as 004217 does not lose its leading zeros.
        const std::string code = randomText("0123456789", 6);
        const std::int64_t now = m_context.nowMs();
        // Counted by number and by address, so neither many requests for one number nor many
        // numbers from one address get past the bound.
        const TryKey sends[] = {{&kOtpSendsPerNumber, mobile->key()}, {&kOtpSendsPerAddress, addressSubject(call.clientAddress)}};
        std::optional<ApiReply> refusal;
        m_context.database.write([&](SqlConnection& sql) {
            refusal.reset();
            // A number locked for wrong codes is sent none until the lock ends: a new code would
            // only be more guessing.
            const TryKey guessed[] = {{&kOtpTriesPerNumber, mobile->key()}};
            if (const std::optional<std::int64_t> locked = lockedUntil(sql, guessed, now)) {
                refusal = tooManyTries("Too many wrong OTPs for this number.", *locked, now);
                return;
            }
            // Comes after the check of the lock, so a request refused for the lock uses up none of
            // the allowed sends.
            if (const std::optional<std::int64_t> freeAt = takeTry(sql, sends, now)) {
                refusal = tooManyTries("Too many OTPs asked for.", *freeAt, now);
                return;
            }
            // There is one row for each number: a new code replaces the last one, which stops
            // working at once, and gets its own full lifetime.
            sql.exec("INSERT INTO otp_codes (mobile, code_hash, expires_ms, attempts) VALUES (?, ?, ?, 0) "
                     "ON CONFLICT (mobile) DO UPDATE SET code_hash = excluded.code_hash, expires_ms = excluded.expires_ms, "
                     "attempts = 0",
                     {mobile->key(), otpDigest(*mobile, code), now + kOtpLifetimeMs});
        });
        if (refusal) return *refusal;
        // Sent after the code has been stored and outside the transaction, so the code already
        // works when it arrives and a slow sender does not hold the write lock. The text and the
        // console line carry the code; the log line has just the masked number.
        const OutgoingMessage message{
            .channel = OutgoingMessage::Channel::sms,
            .to = mobile->key(),
            .text = code + " is your Morvane POS sign-in code. It expires in " + std::to_string(kOtpLifetimeMs / kMinuteMs) +
                    " minutes. Never tell it to anyone.",
            .consoleLine = "OTP for +" + mobile->countryCode + " " + mobile->national + ": " + code,
            .logLine = "OTP for " + mobile->masked(),
            .attachment = std::nullopt};
        // The stored code and the counted send are not taken back. The next request replaces the
        // code but counts as another send.
        if (!m_context.sender.send(message)) {
            ApiReply unsent = ApiReply::refused(503, "Could not send the OTP. Try again in a minute.", "NOT_SENT");
            unsent.retryAfterSeconds = 60;
            unsent.body["retry_after_seconds"] = unsent.retryAfterSeconds;
            return unsent;
        }
        return ApiReply::ok({{"channel", "sms"}, {"phone_masked", mobile->masked()}});
    }

    // Serves sign-in and sign-up alike. The check of the code, its spending, the making of a shop
    // and the new session share one write transaction, so two answers with the same code cannot
    // both succeed.
    ApiReply activate(const ApiCall& call) {
        const std::optional<MobileNumber> mobile = MobileNumber::read(call.text("country_code"), call.text("mobile"));
        if (!mobile) return badMobile();
        // The mode decides what happens to a number without a shop: "login" refuses it, "auth"
        // makes a shop even without a name, and anything else, an absent mode included, makes one
        // only when a name is given.
        const std::string mode = call.text("mode");
        const std::string shopName = trimmed(call.text("shop_name"));
        const std::string businessType = call.text("business_type");
        const std::int64_t now = m_context.nowMs();
        const TryKey number{&kOtpTriesPerNumber, mobile->key()};
        const TryKey tries[] = {number, {&kOtpTriesPerAddress, addressSubject(call.clientAddress)}};
        ApiReply reply;
        m_context.database.write([&](SqlConnection& sql) {
            if (const std::optional<std::int64_t> freeAt = takeTry(sql, tries, now)) {
                reply = tooManyTries("Too many wrong OTPs.", *freeAt, now);
                return;
            }
            const SqlRows sent = sql.exec("SELECT code_hash, expires_ms FROM otp_codes WHERE mobile = ?", {mobile->key()});
            // No code sent, an expired one and a wrong one get the same answer. The test for an
            // empty result must come first, because the others read its row.
            if (sent.empty() || sent[0].integer(1) < now || !sameSecret(sent[0].text(0), otpDigest(*mobile, call.text("otp")))) {
                reply = wrongTry(sql, tries, now, 401, "Wrong OTP", "BAD_OTP");
                return;
            }
            // From here on the code was right, so the refusals below do not count against the
            // number.
            forgiveTry(sql, tries, number);
            const SqlRows held = sql.exec("SELECT id, shop_id, is_active FROM users WHERE mobile = ?", {mobile->key()});
            // Asked after the code has matched, so only someone who received it learns whether the
            // number has a shop.
            if (held.empty() && mode == "login") {
                reply = ApiReply::refused(404, "No shop is registered with this number", "NO_ACCOUNT");
                return;
            }
            // A new number without a shop name is asked for one; the code stays valid for that answer.
            if (held.empty() && mode != "auth" && shopName.empty()) {
                reply = ApiReply::refused(400, "Tell us your shop's name", "INVALID_SHOP");
                return;
            }
            if (!held.empty() && held[0].integer(2) != 1) {
                reply = ApiReply::refused(403, "Account deactivated", "INACTIVE");
                return;
            }
            // Reached when none of the refusals applied, so a code is spent by a successful
            // sign-in and by nothing above.
            sql.exec("DELETE FROM otp_codes WHERE mobile = ?", {mobile->key()});
            const bool created = held.empty();
            const std::int64_t user = created ? createShopWithOwner(sql, mobile->national, mobile->key(), shopName, businessType, now)
                                              : held[0].integer(0);
            // Lets a sign-in fill in the name of a shop that is still pending. The condition on
            // profile_pending leaves a shop that already has its name unchanged, whatever name the
            // call brings.
            if (!created && !shopName.empty())
                sql.exec("UPDATE shops SET name = ?, business_type = ?, profile_pending = 0 WHERE id = ? AND profile_pending = 1",
                         {shopName, businessType, held[0].integer(1)});
            reply = ApiReply::ok(signedInReply(sql, user, created, call.body, now));
        });
        return reply;
    }

    ApiReply completeProfile(const ApiCall& call) {
        const std::string shopName = trimmed(call.text("shop_name"));
        // Stands as the answer when the token has no live session, since the lambda then returns
        // without setting another.
        ApiReply reply = sessionEnded();
        m_context.database.write([&](SqlConnection& sql) {
            const std::optional<SignedIn> in = signedIn(sql, call.token, m_context.nowMs());
            if (!in) return;
            // Comes after the session check, so a caller who is not signed in hears that first,
            // even with a blank name.
            if (shopName.empty()) {
                reply = ApiReply::refused(400, "Tell us your shop's name", "INVALID_SHOP");
                return;
            }
            sql.exec("UPDATE shops SET name = ?, business_type = ?, profile_pending = 0 WHERE id = ?",
                     {shopName, call.text("business_type"), in->shopId});
            Json body{{"shop", shopJson(sql, in->shopId)}};
            if (const std::optional<Json> profile = businessProfileJson(sql, in->shopId)) body["business_profile"] = *profile;
            reply = ApiReply::ok(std::move(body));
        });
        return reply;
    }

    ApiReply devices(const ApiCall& call) {
        ApiReply reply = sessionEnded();
        m_context.database.read([&](SqlConnection& sql) {
            const std::optional<SignedIn> in = signedIn(sql, call.token, m_context.nowMs());
            if (!in) return;
            Json list = Json::array();
            // Lists this user's own sessions, not those of the shop's staff. Those idle beyond the
            // limit are left out, though their rows may still exist, and one idle for exactly the
            // limit is kept. The id settles the order of sessions created in the same millisecond.
            for (const SqlRow& row : sql.exec("SELECT id, device_id, device_name, platform, created_ms, last_seen_ms, "
                                              "app_version, last_pull_ms, pull_cursor FROM sessions "
                                              "WHERE user_id = ? AND last_seen_ms >= ? ORDER BY created_ms, id",
                                              {in->userId, m_context.nowMs() - kSessionIdleMs})) {
                // A device that has not pulled yet has no positive last_pull_ms and gets null for
                // its last sync, not a date in 1970. The status can be fixed because idle sessions
                // were filtered out by the query.
                Json device{{"id", row.integer(0)},
                            {"device_id", row.text(1)},
                            {"platform", row.text(3)},
                            {"created_at", isoUtc(row.integer(4))},
                            {"last_seen_at", isoUtc(row.integer(5))},
                            {"last_sync_at", row.integer(7) > 0 ? Json(isoUtc(row.integer(7))) : Json(nullptr)},
                            {"is_current", row.integer(0) == in->sessionId},
                            {"app_version", row.text(6)},
                            {"sync_cursor", row.integer(8)},
                            {"status", "active"}};
                // A sign-in that named no device is listed without a name, and the program names it.
                if (!row.text(2).empty()) device["device_name"] = row.text(2);
                list.push_back(std::move(device));
            }
            reply = ApiReply::ok({{"devices", list}});
        });
        return reply;
    }

    ApiReply revokeDevice(const ApiCall& call) {
        // A body that is no object, a missing id, text such as "x" and a fraction such as 1.5 are
        // refused here, before the database is asked.
        const auto id = call.body.is_object() ? call.body.find("id") : call.body.end();
        if (!call.body.is_object() || id == call.body.end() || !id->is_number_integer())
            return ApiReply::refused(400, "Say which device to remove", "BAD_DEVICE");
        const std::int64_t row = id->get<std::int64_t>();
        ApiReply reply = sessionEnded();
        m_context.database.write([&](SqlConnection& sql) {
            const std::optional<SignedIn> in = signedIn(sql, call.token, m_context.nowMs());
            if (!in) return;
            // The user's id is part of the condition, so another user's session is answered as not
            // found and stays alive. RETURNING shows whether a row was deleted without a second
            // query.
            if (sql.exec("DELETE FROM sessions WHERE id = ? AND user_id = ? RETURNING id", {row, in->userId}).empty()) {
                reply = ApiReply::refused(404, "Device not found", "NO_DEVICE");
                return;
            }
            // True when the caller removed the session it is asking with, whose token then no
            // longer works.
            reply = ApiReply::ok({{"revoked_self", row == in->sessionId}});
        });
        return reply;
    }

    // Needs no session and no context, so it is static. The ids are the values the program sends
    // back as business_type.
    static ApiReply businessTypes() {
        Json items = Json::array();
        const std::tuple<const char*, const char*, const char*> types[] = {{"grocery", "Kirana store", "🛒"},
                                                                           {"restaurant", "Restaurant", "🍽"},
                                                                           {"cafe", "Cafe", "☕"},
                                                                           {"bakery", "Bakery", "🥐"},
                                                                           {"retail", "Retail shop", "🏪"},
                                                                           {"general", "General store", "🏬"}};
        for (const auto& [id, label, icon] : types) items.push_back({{"id", id}, {"label", label}, {"desc", ""}, {"icon", icon}});
        return ApiReply::ok({{"items", items}});
    }

private:
    ServerContext& m_context;
};

}  // namespace

void serveAccountRoutes(ApiServer& server, ServerContext& context) {
    // Each bound route holds a share of this pointer, so the handlers live as long as any route
    // that can call them.
    auto routes = std::make_shared<AccountRoutes>(context);
    // Turns a member function into the plain callable the server takes. The pointer is captured by
    // value because the callable outlives this function.
    const auto bind = [routes](ApiReply (AccountRoutes::*handler)(const ApiCall&)) {
        return [routes, handler](const ApiCall& call) { return (routes.get()->*handler)(call); };
    };
    server.on("POST", "/api/login", bind(&AccountRoutes::login));
    server.on("GET", "/api/status", bind(&AccountRoutes::status));
    server.on("POST", "/api/logout", bind(&AccountRoutes::logout));
    server.on("POST", "/api/trial_otp_start", bind(&AccountRoutes::startOtp));
    server.on("POST", "/api/trial_activate", bind(&AccountRoutes::activate));
    server.on("POST", "/api/trial_profile", bind(&AccountRoutes::completeProfile));
    server.on("GET", "/api/devices", bind(&AccountRoutes::devices));
    server.on("POST", "/api/device_revoke", bind(&AccountRoutes::revokeDevice));
    server.on("GET", "/api/business_types", [](const ApiCall&) { return AccountRoutes::businessTypes(); });
}

}  // namespace morvane::server
