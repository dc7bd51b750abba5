// The demo shop's answers.
#include "tests/support/demo_back_office/demo_shop.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>
#include <tuple>

#include <nlohmann/json.hpp>

namespace morvane::demo {

using Json = nlohmann::ordered_json;
using test::RecordedRequest;
using test::ScriptedReply;

namespace {

QString randomText(const char* alphabet, int length) {
    const QString letters = QString::fromLatin1(alphabet);
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(letters.at(static_cast<int>(QRandomGenerator::system()->bounded(letters.size()))));
    return text;
}

QString textOf(const Json& body, const char* key) {
    const auto found = body.find(key);
    return found != body.end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                     : QString();
}

ScriptedReply refusal(int status, const char* error, const char* code) {
    return ScriptedReply::json(status, {{"ok", false}, {"error", error}, {"code", code}});
}

ScriptedReply sessionEnded() {
    return refusal(401, "Session expired", "UNAUTHORIZED");
}

QString masked(const QString& mobile) {
    if (mobile.size() < 4) return mobile;
    return mobile.left(2) + QString(mobile.size() - 4, u'x') + mobile.right(2);
}

}  // namespace

DemoShop::DemoShop(std::function<void(const QString&)> say)
    : m_say(std::move(say)),
      m_credentials{QStringLiteral("demo") + randomText("0123456789", 4),
                    // No 0/O or 1/l/I, so the printed password reads back as typed.
                    randomText("abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789", 12)} {}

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
    if (!body.is_object() || textOf(body, "username") != m_credentials.username ||
        textOf(body, "password") != m_credentials.password)
        return refusal(401, "Wrong username or password", "BAD_CREDENTIALS");
    return signedIn(false);
}

ScriptedReply DemoShop::status(const RecordedRequest& request) const {
    if (!sessionOf(request)) return sessionEnded();
    return ScriptedReply::json(200, {{"ok", true}, {"user", user()}});
}

ScriptedReply DemoShop::logout(const RecordedRequest& request) {
    if (const std::optional<QString> token = sessionOf(request)) m_tokens.remove(*token);
    return ScriptedReply::json(200, {{"ok", true}});
}

ScriptedReply DemoShop::startOtp(const RecordedRequest& request) {
    const Json body = request.json();
    const QString mobile = body.is_object() ? textOf(body, "mobile") : QString();
    if (mobile.size() != 10 ||
        !std::all_of(mobile.begin(), mobile.end(), [](QChar c) { return c.isDigit(); }))
        return refusal(400, "Enter a 10-digit mobile number", "BAD_MOBILE");
    const QString code = randomText("0123456789", 6);
    m_otps.insert(mobile, code);
    m_say(QStringLiteral("OTP for %1: %2").arg(mobile, code));
    return ScriptedReply::json(
        200, {{"ok", true}, {"channel", "sms"}, {"phone_masked", masked(mobile).toStdString()}});
}

ScriptedReply DemoShop::activate(const RecordedRequest& request) {
    const Json body = request.json();
    if (!body.is_object()) return refusal(400, "Bad request", "BAD_REQUEST");
    const QString mobile = textOf(body, "mobile");
    if (!m_otps.contains(mobile) || m_otps.value(mobile) != textOf(body, "otp"))
        return refusal(401, "Wrong OTP", "BAD_OTP");

    const QString mode = textOf(body, "mode");
    const bool knownOwner = m_ownerMobile == mobile;
    if (!knownOwner && m_ownerMobile)
        return refusal(409, "This demo shop belongs to another number", "DEMO_FULL");
    if (!knownOwner && mode == QLatin1String("login"))
        return refusal(404, "No shop is registered with this number", "NO_ACCOUNT");
    const QString shopName = textOf(body, "shop_name").trimmed();
    // A new number without a shop name is asked for one; the code stays valid for that answer.
    if (!knownOwner && mode != QLatin1String("auth") && shopName.isEmpty())
        return refusal(400, "Tell us your shop's name", "INVALID_SHOP");

    m_otps.remove(mobile);
    if (knownOwner) return signedIn(false);
    m_ownerMobile = mobile;
    m_profilePending = shopName.isEmpty();
    if (!shopName.isEmpty()) {
        m_shopName = shopName;
        m_businessType = textOf(body, "business_type");
    }
    return signedIn(true);
}

ScriptedReply DemoShop::completeProfile(const RecordedRequest& request) {
    if (!sessionOf(request)) return sessionEnded();
    const Json body = request.json();
    const QString shopName = body.is_object() ? textOf(body, "shop_name").trimmed() : QString();
    if (shopName.isEmpty()) return refusal(400, "Tell us your shop's name", "INVALID_SHOP");
    m_shopName = shopName;
    m_businessType = textOf(body, "business_type");
    m_profilePending = false;
    return ScriptedReply::json(200,
                               {{"ok", true}, {"shop", shop()}, {"business_profile", businessProfile()}});
}

ScriptedReply DemoShop::businessTypes() {
    Json items = Json::array();
    const std::tuple<const char*, const char*, const char*> types[] = {{"grocery", "Kirana store", "🛒"},
                                                                       {"restaurant", "Restaurant", "🍽"},
                                                                       {"cafe", "Cafe", "☕"},
                                                                       {"bakery", "Bakery", "🥐"},
                                                                       {"retail", "Retail shop", "🏪"},
                                                                       {"general", "General store", "🏬"}};
    for (const auto& [id, label, icon] : types)
        items.push_back({{"id", id}, {"label", label}, {"desc", "Demo shop type"}, {"icon", icon}});
    return ScriptedReply::json(200, {{"ok", true}, {"items", items}});
}

std::optional<QString> DemoShop::sessionOf(const RecordedRequest& request) const {
    const std::optional<QByteArray> bearer = request.header("Authorization");
    const std::optional<QByteArray> token = request.header("X-Api-Token");
    if (!bearer || !token || *bearer != "Bearer " + *token) return std::nullopt;
    const QString session = QString::fromUtf8(*token);
    return m_tokens.contains(session) ? std::optional(session) : std::nullopt;
}

ScriptedReply DemoShop::signedIn(bool created) {
    const QString token = randomText("0123456789abcdef", 40);
    m_tokens.insert(token);
    return ScriptedReply::json(200, {{"ok", true},
                                     {"token", token.toStdString()},
                                     {"user", user()},
                                     {"shop", shop()},
                                     {"business_profile", businessProfile()},
                                     {"created", created},
                                     {"needs_profile", m_profilePending}});
}

Json DemoShop::user() const {
    return {{"id", 1},
            {"username", m_credentials.username.toStdString()},
            {"shop_name", m_shopName.toStdString()},
            {"is_active", true},
            {"is_staff", false},
            {"staff_id", nullptr},
            {"staff_role", "owner"},
            {"display_name", "Demo owner"}};
}

Json DemoShop::shop() const {
    return {{"name", m_shopName.toStdString()}, {"phone", m_ownerMobile.value_or(QString()).toStdString()}};
}

Json DemoShop::businessProfile() const {
    return {{"type", m_businessType.toStdString()}, {"updated_at_ms", QDateTime::currentMSecsSinceEpoch()}};
}

}  // namespace morvane::demo
