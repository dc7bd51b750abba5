/*
 * Turns the accounts and sessions of the demo server into one JSON document and back. Writing goes
 * through accountJson() and sessionJson(), reading through accountOf() and sessionOf(), so a field
 * added to one side needs its twin on the other. The helpers report bad data by throwing, and
 * readDemoState() turns that into an error that names the file. Salts, hashes and token digests
 * are raw bytes in memory and hex text in the file.
 */
#include "tests/support/demo_back_office/demo_state.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "tests/support/demo_back_office/demo_json_file.h"

namespace morvane::demo {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kFormatVersion = 1;

std::string utf8(const QString& text) {
    return text.toStdString();
}

// Throws when the key is missing or its value is not text, which makes the whole file unreadable
// instead of leaving a field blank.
QString textAt(const Json& object, const char* key) {
    return QString::fromStdString(object.at(key).get<std::string>());
}

QByteArray hexAt(const Json& object, const char* key) {
    return QByteArray::fromHex(QByteArray::fromStdString(object.at(key).get<std::string>()));
}

Json accountJson(const DemoAccount& account) {
    return {{"id", account.id},
            {"username", utf8(account.username)},
            {"mobile", utf8(account.mobile)},
            {"shop_name", utf8(account.shopName)},
            {"business_type", utf8(account.businessType)},
            {"profile_pending", account.profilePending},
            {"password_salt", account.passwordSalt.toHex().toStdString()},
            {"password_hash", account.passwordHash.toHex().toStdString()}};
}

// The values are given by position, so their order has to follow the members of DemoAccount. Every
// key is required.
DemoAccount accountOf(const Json& json) {
    return {json.at("id").get<int>(),
            textAt(json, "username"),
            textAt(json, "mobile"),
            textAt(json, "shop_name"),
            textAt(json, "business_type"),
            json.at("profile_pending").get<bool>(),
            hexAt(json, "password_salt"),
            hexAt(json, "password_hash")};
}

// A state written before sessions kept their device has only the account: such a session gets
// no device, and a row of its own once all are read.
QString textOr(const Json& object, const char* key) {
    return object.contains(key) ? textAt(object, key) : QString();
}

// Only the account is required. Row 0 marks a session without a number, which readDemoState()
// fills in afterwards.
DemoSession sessionOf(const Json& json) {
    const int account = json.at("account").get<int>();
    return {.account = account,
            .row = json.value("row", 0),
            .deviceId = textOr(json, "device_id"),
            .deviceName = textOr(json, "device_name"),
            .platform = textOr(json, "platform"),
            .appVersion = textOr(json, "app_version"),
            .createdAt = textOr(json, "created_at"),
            .lastSeenAt = textOr(json, "last_seen_at")};
}

// The digest is the key of the session in the hash and not part of DemoSession, so it is passed
// separately.
Json sessionJson(const QByteArray& tokenHash, const DemoSession& session) {
    return {{"token_sha256", tokenHash.toHex().toStdString()},
            {"account", session.account},
            {"row", session.row},
            {"device_id", utf8(session.deviceId)},
            {"device_name", utf8(session.deviceName)},
            {"platform", utf8(session.platform)},
            {"app_version", utf8(session.appVersion)},
            {"created_at", utf8(session.createdAt)},
            {"last_seen_at", utf8(session.lastSeenAt)}};
}

}  // namespace

std::expected<DemoState, QString> readDemoState(const QString& file) {
    const std::expected<std::optional<Json>, QString> document = readJsonFile(file);
    if (!document) return std::unexpected(document.error());
    // No file yet is an ordinary first start, unlike a file that could not be read, which was
    // returned as an error above.
    if (!*document) return DemoState{};
    try {
        const Json& json = **document;
        // Thrown inside the try, so another version ends in the same error as a damaged file.
        if (json.at("version").get<int>() != kFormatVersion) throw std::runtime_error("unknown version");
        DemoState state;
        for (const Json& account : json.at("accounts")) state.accounts.append(accountOf(account));
        for (const Json& session : json.at("sessions"))
            state.sessions.insert(hexAt(session, "token_sha256"), sessionOf(session));
        // New numbers start above the highest one in use, so the highest must be known before any
        // is given. With rows 0, 3 and 0, lastRow becomes 3 and the two unnumbered sessions get 4
        // and 5; which gets which depends on the order of the hash.
        int lastRow = 0;
        for (const DemoSession& session : std::as_const(state.sessions)) lastRow = std::max(lastRow, session.row);
        // The new numbers live in memory until the state is next written.
        for (DemoSession& session : state.sessions)
            if (session.row == 0) session.row = ++lastRow;
        return state;
    } catch (const std::exception& error) {
        return std::unexpected(QStringLiteral("%1 is not a state file of this server (%2)")
                                   .arg(file, QString::fromUtf8(error.what())));
    }
}

std::expected<void, QString> writeDemoState(const QString& file, const DemoState& state) {
    Json accounts = Json::array();
    for (const DemoAccount& account : state.accounts) accounts.push_back(accountJson(account));
    Json sessions = Json::array();
    for (auto it = state.sessions.cbegin(); it != state.sessions.cend(); ++it)
        sessions.push_back(sessionJson(it.key(), it.value()));
    return writeJsonFileWhole(file, {{"version", kFormatVersion}, {"accounts", accounts}, {"sessions", sessions}});
}

}  // namespace morvane::demo
