// The demo server's deletion of a whole shop, "/api/account_delete", as the shop's back-office
// server answers it: what would be deleted with the shop's real counts; an OTP to the owner's
// mobile, printed for the person running the demo and never put in a reply (the password
// account confirms with its password instead); the request and its retry. A request moves from
// "requested" to "processing" as the owner's page asks after it, and on the question that
// completes it the shop's synced records, staff logins, sessions and account are erased: that
// answer is the last the account's token gets. Open requests and the record of finished ones
// are kept in account_delete.json beside the state file, so a restart goes on where it stopped.
#pragma once

#include <QHash>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>

#include "tests/support/fake_back_office.h"

namespace morvane::demo {

class DemoShop;
class DemoStaff;
class DemoSync;
struct DemoAccount;

class DemoAccountDeletion final {
public:
    using Clock = std::function<std::int64_t()>;  // epoch milliseconds

    static constexpr std::int64_t kOtpLifeMs = 300'000;
    // How many questions after the request its status is "completed"; until then "requested",
    // then "processing" from the second one.
    static constexpr int kQuestionsToComplete = 4;

    // Reads the requests kept beside `stateFile` (throws std::runtime_error naming the file when
    // it cannot). The shop, its synced records and its staff logins outlive this object.
    DemoAccountDeletion(const QString& stateFile, DemoShop& shop, DemoSync& sync, DemoStaff& staff,
                        std::function<void(const QString&)> say, Clock clock = {});

    // GET "/api/account_delete" (the preview, with the status of a request) and POST with the
    // actions "request_otp", "confirm" and "retry".
    void serveOn(test::FakeBackOffice& server);

private:
    using Json = nlohmann::ordered_json;

    struct SentOtp {
        QString code;
        std::int64_t expiresAtMs = 0;
    };

    test::ScriptedReply preview(const test::RecordedRequest& request);
    test::ScriptedReply post(const test::RecordedRequest& request);
    test::ScriptedReply sendOtp(const DemoAccount& account);
    test::ScriptedReply confirm(const DemoAccount& account, const Json& body);
    test::ScriptedReply retry(const DemoAccount& account);
    // The request of `account` one question further; erased at its end.
    void advance(const DemoAccount& account, Json& request);
    // False when a part of the shop could not be erased; what was erased stays erased.
    bool erase(const DemoAccount& account);
    Json previewOf(const DemoAccount& account, const QString& shopName, const Json& deletion) const;
    bool save();

    QString m_file;
    DemoShop& m_shop;
    DemoSync& m_sync;
    DemoStaff& m_staff;
    std::function<void(const QString&)> m_say;
    Clock m_clock;
    Json m_state;  // {"requests": {"<account>": {...}}, "deleted": [...]}
    QHash<int, SentOtp> m_otps;  // by account; like the sign-in codes, gone with a restart
};

}  // namespace morvane::demo
