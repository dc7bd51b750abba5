#include "tests/support/demo_back_office/demo_state.h"

#include <nlohmann/json.hpp>

#include "tests/support/demo_back_office/demo_json_file.h"

namespace morvane::demo {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kFormatVersion = 1;

std::string utf8(const QString& text) {
    return text.toStdString();
}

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

}  // namespace

std::expected<DemoState, QString> readDemoState(const QString& file) {
    const std::expected<std::optional<Json>, QString> document = readJsonFile(file);
    if (!document) return std::unexpected(document.error());
    if (!*document) return DemoState{};
    try {
        const Json& json = **document;
        if (json.at("version").get<int>() != kFormatVersion) throw std::runtime_error("unknown version");
        DemoState state;
        for (const Json& account : json.at("accounts")) state.accounts.append(accountOf(account));
        for (const Json& session : json.at("sessions"))
            state.sessions.insert(hexAt(session, "token_sha256"), session.at("account").get<int>());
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
        sessions.push_back({{"token_sha256", it.key().toHex().toStdString()}, {"account", it.value()}});
    return writeJsonFileWhole(file, {{"version", kFormatVersion}, {"accounts", accounts}, {"sessions", sessions}});
}

}  // namespace morvane::demo
