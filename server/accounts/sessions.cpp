/*
 * Opens sessions, finds the session behind a token and builds the JSON that describes its user and
 * shop. A token leaves openSession in plain form once; from then on it is hashed and looked up by
 * that hash. Signing in a call joins the session to its user, so a deactivated or deleted user has
 * no valid session even while the row remains. When that lookup finds none, notSignedIn asks again
 * with looser conditions to choose the refusal.
 */
#include "server/accounts/sessions.h"

#include "server/accounts/secrets.h"
#include "server/storage/sql_connection.h"

namespace morvane::server {

namespace {

// A missing key, a value that is not a string and a body that is not an object all give an empty
// text, so a sign-in is not refused for lacking device details.
std::string bodyText(const Json& body, const char* key) {
    if (!body.is_object()) return {};
    const auto found = body.find(key);
    return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

ApiReply sessionEnded() { return ApiReply::refused(401, "Session expired", "UNAUTHORIZED"); }

ApiReply notSignedIn(SqlConnection& sql, const std::string& token) {
    if (token.empty()) return sessionEnded();
    // Asks without the active and idle conditions of signedInQuery, so a deactivated login can be
    // told from an unknown token. An idle session of an active user falls through to the 401.
    const SqlRows held = sql.exec("SELECT u.is_active FROM sessions s JOIN users u ON u.id = s.user_id WHERE s.token_hash = ?",
                                  {sha256Hex(token)});
    if (!held.empty() && held[0].integer(0) != 1) return ApiReply::refused(403, "Account deactivated", "INACTIVE");
    return sessionEnded();
}

// The columns must stay in the order signedInIn reads them. The idle limit is 30 days, or
// 2,592,000,000 ms, and a session last seen exactly that long ago still counts. Nothing here moves
// last_seen_ms forward.
SqlStatement signedInQuery(const std::string& token, std::int64_t nowMs) {
    return {"SELECT s.id, s.user_id, s.shop_id, s.last_seen_ms FROM sessions s JOIN users u ON u.id = s.user_id "
            "WHERE s.token_hash = ? AND u.is_active = 1 AND s.last_seen_ms >= ?",
            {sha256Hex(token), nowMs - kSessionIdleMs}};
}

std::optional<SignedIn> signedInIn(const SqlRows& rows) {
    if (rows.empty()) return std::nullopt;
    return SignedIn{rows[0].integer(0), rows[0].integer(1), rows[0].integer(2), rows[0].integer(3)};
}

std::optional<SignedIn> signedIn(SqlConnection& sql, const std::string& token, std::int64_t nowMs) {
    if (token.empty()) return std::nullopt;
    const SqlStatement query = signedInQuery(token, nowMs);
    return signedInIn(sql.exec(query.sql, query.params));
}

std::string openSession(SqlConnection& sql, std::int64_t userId, std::int64_t shopId, const Json& body, std::int64_t nowMs) {
    // 24 random bytes, or 48 hexadecimal digits. Only the hash is stored below, so the token
    // cannot be read back later.
    const std::string token = randomHex(24);
    // A row id drawn twice is drawn again; a token drawn twice would take 2^192 tries.
    while (sql.exec("INSERT INTO sessions (id, token_hash, user_id, shop_id, device_id, device_name, platform, "
                    "app_version, created_ms, last_seen_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                    "ON CONFLICT (id) DO NOTHING RETURNING id",
                    {randomId(1, 2'000'000'000), sha256Hex(token), userId, shopId, bodyText(body, "device_id"),
                     bodyText(body, "device_name"), bodyText(body, "platform"), bodyText(body, "app_version"), nowMs,
                     nowMs})
               .empty()) {
    }
    return token;
}

Json userJson(SqlConnection& sql, std::int64_t userId) {
    const SqlRows rows = sql.exec(
        "SELECT u.id, u.username, s.name, u.is_active, u.is_staff, u.staff_role, u.display_name "
        "FROM users u JOIN shops s ON s.id = u.shop_id WHERE u.id = ?",
        {userId});
    // The join also needs the user's shop; without either row the reply is an empty object, and
    // callers must expect its keys to be missing.
    if (rows.empty()) return Json::object();
    const SqlRow& row = rows[0];
    // A staff login repeats its user id as staff_id, while an owner gets null there.
    const bool staff = row.integer(4) == 1;
    return {{"id", row.integer(0)},
            {"username", row.text(1)},
            {"shop_name", row.text(2)},
            {"is_active", row.integer(3) == 1},
            {"is_staff", staff},
            {"staff_id", staff ? Json(row.integer(0)) : Json(nullptr)},
            {"staff_role", row.text(5)},
            {"display_name", row.text(6)}};
}

Json shopJson(SqlConnection& sql, std::int64_t shopId) {
    const SqlRows rows = sql.exec(
        "SELECT s.name, COALESCE((SELECT u.mobile FROM users u WHERE u.shop_id = s.id AND u.is_staff = 0 "
        "AND u.mobile IS NOT NULL LIMIT 1), '') FROM shops s WHERE s.id = ?",
        {shopId});
    if (rows.empty()) return Json::object();
    std::string phone = rows[0].text(1);
    // Only the +91 prefix is dropped, which leaves the national number; a number of another
    // country keeps its plus sign and code.
    if (phone.starts_with("+91")) phone.erase(0, 3);
    return {{"name", rows[0].text(0)}, {"phone_number", phone}};
}

std::optional<Json> businessProfileJson(SqlConnection& sql, std::int64_t shopId) {
    const SqlRows synced = sql.exec(
        "SELECT payload FROM records WHERE shop_id = ? AND entity = 'business_profile' AND id = 'main' AND deleted = 0",
        {shopId});
    if (!synced.empty()) {
        // Parsing with exceptions off turns damaged text into a discarded value, which is not an
        // object, so the sign-up's type below is used instead of failing the call.
        Json profile = Json::parse(synced[0].text(0), nullptr, false);
        if (profile.is_object()) return profile;
    }
    const SqlRows shop = sql.exec("SELECT business_type, created_ms FROM shops WHERE id = ?", {shopId});
    if (shop.empty() || shop[0].text(0).empty()) return std::nullopt;
    // The time is the shop's creation, so a profile built from the sign-up carries the date of the
    // sign-up.
    return Json{{"type", shop[0].text(0)}, {"updated_at_ms", shop[0].integer(1)}};
}

}  // namespace morvane::server
