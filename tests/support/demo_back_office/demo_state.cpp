#include "tests/support/demo_back_office/demo_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <nlohmann/json.hpp>

#include "stowbox/backend/file_system.h"
#include "stowbox/stowbox_error.h"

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
    QFile input(file);
    if (!input.exists()) return DemoState{};
    if (!input.open(QIODevice::ReadOnly))
        return std::unexpected(QStringLiteral("Cannot read %1: %2").arg(file, input.errorString()));
    const QByteArray bytes = input.readAll();
    try {
        const Json json = Json::parse(bytes.constBegin(), bytes.constEnd());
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
    const QByteArray bytes =
        QByteArray::fromStdString(Json{{"version", kFormatVersion}, {"accounts", accounts}, {"sessions", sessions}}
                                      .dump(2));

    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder)) return std::unexpected(QStringLiteral("Cannot make the folder %1").arg(folder));
    // QSaveFile writes a temporary file, syncs it and renames it over the old one on commit.
    QSaveFile output(file);
    if (!output.open(QIODevice::WriteOnly) || output.write(bytes) != bytes.size() || !output.commit())
        return std::unexpected(QStringLiteral("Cannot write %1: %2").arg(file, output.errorString()));
    try {
        stowbox::PosixFileSystem().syncDirectory(folder.toStdString());
    } catch (const stowbox::StowboxError& error) {
        return std::unexpected(
            QStringLiteral("Cannot sync the folder %1: %2").arg(folder, QString::fromStdString(error.message())));
    }
    return {};
}

}  // namespace morvane::demo
