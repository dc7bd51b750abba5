// One demo shop kept in memory, answering the account calls the way the shop's back-office
// server does, so the program can be tried on one computer. It is a stand-in, not that server:
// nothing is stored, and every start makes new credentials.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

#include "tests/support/fake_back_office.h"

namespace morvane::demo {

class DemoShop final {
public:
    struct Credentials {
        QString username;
        QString password;
    };

    // `say` gets every line meant for the person running the demo: the OTP codes, since no text
    // message is sent. The credentials are made at random here.
    explicit DemoShop(std::function<void(const QString&)> say);

    const Credentials& credentials() const { return m_credentials; }

    // Answers the account routes on `server`: sign-in by password and by OTP, the account's
    // status, the shop profile of a new account, the business types and sign-out.
    void serveOn(test::FakeBackOffice& server);

private:
    using Json = nlohmann::ordered_json;

    test::ScriptedReply login(const test::RecordedRequest& request);
    test::ScriptedReply status(const test::RecordedRequest& request) const;
    test::ScriptedReply logout(const test::RecordedRequest& request);
    test::ScriptedReply startOtp(const test::RecordedRequest& request);
    test::ScriptedReply activate(const test::RecordedRequest& request);
    test::ScriptedReply completeProfile(const test::RecordedRequest& request);
    static test::ScriptedReply businessTypes();

    // The session token of a signed-in call: both token headers present, equal and issued here.
    std::optional<QString> sessionOf(const test::RecordedRequest& request) const;
    test::ScriptedReply signedIn(bool created);  // a new session with the shop's data
    Json user() const;
    Json shop() const;
    Json businessProfile() const;

    std::function<void(const QString&)> m_say;
    Credentials m_credentials;
    QString m_shopName = QStringLiteral("Demo shop");
    QString m_businessType = QStringLiteral("general");
    bool m_profilePending = false;         // signed up by OTP, shop name not given yet
    std::optional<QString> m_ownerMobile;  // the number the owner signed up with
    QSet<QString> m_tokens;                // sessions issued and not signed out
    QHash<QString, QString> m_otps;        // mobile → the code last sent to it
};

}  // namespace morvane::demo
