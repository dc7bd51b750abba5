// The demo back-office server's answers: shops signed up by OTP and one account signed in by
// password, answering the account calls the way the shop's back-office server does, so the
// program can be tried on one computer. It is a stand-in, not that server. What it knows lives in
// a state file, so a restart keeps every shop, account and session.
#pragma once

#include <QHash>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

#include "tests/support/demo_back_office/demo_mobile.h"
#include "tests/support/demo_back_office/demo_state.h"
#include "tests/support/fake_back_office.h"

namespace morvane::demo {

class DemoShop final {
public:
    struct Credentials {
        QString username;
        QString password;
    };

    // Reads what `stateFile` holds (throws std::runtime_error naming it when it cannot) and makes
    // the password account on the first start. `say` gets every line meant for the person running
    // the demo: the OTP codes, since no text message is sent. The password is made anew at every
    // start, so only its hash is ever written down; the username and every session stay.
    DemoShop(QString stateFile, std::function<void(const QString&)> say);

    const Credentials& credentials() const { return m_credentials; }

    // Where the name of a shop its counters synced is found: sign-in replies carry that name, as
    // the shop's server does once the first counter named the shop, so a second counter goes
    // straight to the shop. Nothing is synced until this is given.
    void nameShopsBy(std::function<QString(int accountId)> syncedName) { m_syncedName = std::move(syncedName); }
    // Where the settings a shop's counters synced are found: sign-in replies carry them as the
    // shop's business profile, so a counter signed in starts with the shop's settings.
    void profileShopsBy(std::function<std::optional<nlohmann::ordered_json>(int accountId)> synced) {
        m_syncedProfile = std::move(synced);
    }
    // The name the counters synced for `account`, else the one given at sign-up (empty before the
    // owner named the shop).
    QString shopNameOf(const DemoAccount& account) const;

    // Answers the account routes on `server`: sign-in by password and by OTP, the account's
    // status, the shop profile of a new account, the business types and sign-out.
    void serveOn(test::FakeBackOffice& server);

    // The account of a signed-in call: both token headers present, equal and issued here. None
    // for any other call, which the caller answers with `sessionEnded`.
    const DemoAccount* signedInAccount(const test::RecordedRequest& request) const;
    static test::ScriptedReply sessionEnded();
    bool hasAccount(int id) const;

    // The signed-in devices of `account`, and the row of the session a call carries (none for a
    // call without one).
    QList<DemoSession> sessionsOf(int account) const;
    std::optional<int> sessionRow(const test::RecordedRequest& request) const;
    // Notes that the session of `request` was seen now.
    void seen(const test::RecordedRequest& request);
    enum class SessionEnd { ended, unknown, notSaved };
    // Ends the session `row` of `account`; `unknown` when it has none of that row.
    SessionEnd endSession(int account, int row);
    // A refusal for a change the state file could not keep.
    test::ScriptedReply notSaved() const;

    // Whether `password` is the password account's; false for an account made by OTP.
    bool passwordMatches(int account, const QString& password) const;
    // Removes the account and every session of it; false (and nothing removed) when the state
    // file could not keep that. A deleted password account is made anew, with new credentials
    // told through `say`, so the demo can still be signed in to by password.
    bool deleteAccount(int account);

private:
    using Json = nlohmann::ordered_json;

    test::ScriptedReply login(const test::RecordedRequest& request);
    test::ScriptedReply status(const test::RecordedRequest& request) const;
    test::ScriptedReply logout(const test::RecordedRequest& request);
    test::ScriptedReply startOtp(const test::RecordedRequest& request);
    test::ScriptedReply activate(const test::RecordedRequest& request);
    test::ScriptedReply completeProfile(const test::RecordedRequest& request);
    static test::ScriptedReply businessTypes();

    DemoAccount* signedInAccount(const test::RecordedRequest& request);
    DemoAccount* accountWithMobile(const DemoMobile& mobile);
    DemoAccount& passwordAccount();
    // Gives the password account a password of its own for this start; only its digest is kept.
    void newPassword(DemoAccount& account);
    int newAccountId() const;
    // Writes the state; false (and a line for the person running the demo) when it could not.
    bool save();
    // A new session of `account` with its shop's data, on the device that `body` describes;
    // `created` when this call made the account.
    test::ScriptedReply signedIn(const DemoAccount& account, bool created, const Json& body);
    Json user(const DemoAccount& account) const;
    // The shop's record as sign-in replies carry it.
    Json shopOf(const DemoAccount& account) const;
    // The profile sign-in replies carry: the one the counters synced, else the type of sign-up.
    std::optional<nlohmann::ordered_json> businessProfileOf(const DemoAccount& account) const;

    QString m_stateFile;
    std::function<QString(int)> m_syncedName;
    std::function<std::optional<nlohmann::ordered_json>(int)> m_syncedProfile;
    std::function<void(const QString&)> m_say;
    DemoState m_state;
    Credentials m_credentials;
    QHash<QString, QString> m_otps;  // DemoMobile::key() → the code last sent to it
};

}  // namespace morvane::demo
