/*
 * Creates shops and their owners under random ids and looks after the account signed in to by
 * password. ensurePasswordAccount does its work inside one database.write: it looks for a user
 * with a password hash and, finding none, has createShopWithOwner make one. That function calls
 * insertWithNewId twice, the shop first, because the user's row carries the shop's id.
 */
#include "server/accounts/accounts.h"

#include "server/accounts/secrets.h"
#include "server/storage/database.h"

namespace morvane::server {

namespace {

// The range of the ids the server draws for its shops and users.
constexpr std::int64_t kLowestId = 100'000;
constexpr std::int64_t kHighestId = 2'000'000'000;
// No 0/O or 1/l/I, so the printed password reads back as typed.
constexpr std::string_view kPasswordLetters = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";

}  // namespace

std::int64_t insertWithNewId(SqlConnection& sql, std::string_view insert, const SqlParams& rest) {
    // A taken id gives no row instead of an error, so an empty result means "draw again". Only a
    // conflict on id is passed over; any other broken constraint still fails, so the loop cannot
    // spin on it.
    const std::string statement = std::string(insert) + " ON CONFLICT (id) DO NOTHING RETURNING id";
    for (;;) {
        SqlParams params{SqlValue{randomId(kLowestId, kHighestId)}};
        // Values are bound by position, so the id must come before the rest.
        params.insert(params.end(), rest.begin(), rest.end());
        const SqlRows made = sql.exec(statement, params);
        if (!made.empty()) return made[0].integer(0);
    }
}

std::int64_t createShopWithOwner(SqlConnection& sql, const std::string& username, const std::optional<std::string>& mobile,
                                 const std::string& shopName, const std::string& businessType, std::int64_t nowMs) {
    const std::int64_t shop = insertWithNewId(
        sql, "INSERT INTO shops (id, name, business_type, profile_pending, created_ms) VALUES (?, ?, ?, ?, ?)",
        {shopName, businessType, std::int64_t{shopName.empty() ? 1 : 0}, nowMs});
    sql.exec("INSERT INTO shop_changes (shop_id) VALUES (?)", {shop});
    return insertWithNewId(sql,
                           "INSERT INTO users (id, shop_id, username, mobile, display_name, staff_role, created_ms) "
                           "VALUES (?, ?, ?, ?, ?, 'owner', ?)",
                           {shop, username, mobile ? SqlValue{*mobile} : SqlValue{nullptr}, std::string("Owner"), nowMs});
}

PasswordSignIn ensurePasswordAccount(Database& database, bool renew, std::int64_t nowMs) {
    PasswordSignIn told;
    database.write([&](SqlConnection& sql) {
        // Starts empty on every run of this body, so nothing from an earlier run could reach the
        // caller.
        told = {};
        const SqlRows held =
            sql.exec("SELECT id, username FROM users WHERE password_hash IS NOT NULL AND is_staff = 0 ORDER BY created_ms LIMIT 1");
        std::int64_t user = 0;
        if (held.empty()) {
            told.username = "owner" + randomText("0123456789", 4);
            user = createShopWithOwner(sql, told.username, std::nullopt, "", "", nowMs);
        } else {
            user = held[0].integer(0);
            told.username = held[0].text(1);
            // Leaves only the lambda: the caller still gets the username, with an empty password.
            if (!renew) return;
        }
        told.password = randomText(kPasswordLetters, 12);
        // The new hash is stored without a separate salt, so the salt of an older hash must not
        // stay beside it.
        sql.exec("UPDATE users SET password_salt = NULL, password_hash = ? WHERE id = ?", {passwordHash(told.password), user});
    });
    return told;
}

}  // namespace morvane::server
