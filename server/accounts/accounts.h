// The shops and users of the server: a shop made by a sign-up, its owner, and the account signed
// in to by password that the server makes on its first start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/storage/sql_value.h"

namespace morvane::server {

class Database;
class SqlConnection;

// Inserts a row of the shops or users under an id the server draws at random, drawn again while
// it is taken, and returns the id. `insert` names "id" as its first column and leaves out the
// conflict clause; `rest` are the values after the id. The ids of a demo's accounts, which an
// import keeps, are all below the server's.
std::int64_t insertWithNewId(SqlConnection& sql, std::string_view insert, const SqlParams& rest);

// A new shop (its name may still be empty) and its owner; returns the owner's user id.
std::int64_t createShopWithOwner(SqlConnection& sql, const std::string& username, const std::optional<std::string>& mobile,
                                 const std::string& shopName, const std::string& businessType, std::int64_t nowMs);

struct PasswordSignIn {
    std::string username;
    std::string password;  // empty when the password stays as it was
};

// Makes the password account when the database has none, with a new password; with `renew`
// gives the existing one a new password. Only the password's hash is kept, so the password is
// told once, here.
PasswordSignIn ensurePasswordAccount(Database& database, bool renew, std::int64_t nowMs);

}  // namespace morvane::server
