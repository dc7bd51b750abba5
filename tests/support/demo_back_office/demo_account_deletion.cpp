/*
 * Walks a shop's deletion from confirmation to erasure over two routes that share one JSON
 * document, m_state. A confirmed request is stored there under its account's id, and nothing runs
 * in the background: each GET is what moves an open request on. The GET that completes it erases
 * the shop, moves the entry from "requests" to "deleted" and still answers with the shop's name.
 * POST starts or restarts a request and answers only after the change is written. One-time codes
 * live in memory beside that document, never in the file.
 */
#include "tests/support/demo_back_office/demo_account_deletion.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <stdexcept>
#include <string>
#include <utility>

#include "tests/support/demo_back_office/demo_json_file.h"
#include "tests/support/demo_back_office/demo_mobile.h"
#include "tests/support/demo_back_office/demo_refusal.h"
#include "tests/support/demo_back_office/demo_shop.h"
#include "tests/support/demo_back_office/demo_staff.h"
#include "tests/support/demo_back_office/demo_sync.h"

namespace morvane::demo {

using Json = nlohmann::ordered_json;
using test::RecordedRequest;
using test::ScriptedReply;

namespace {

// JSON object keys are strings, so the numeric id becomes decimal text. Lookups, inserts and
// erasures all go through here, which keeps them on the same key.
std::string keyOf(const DemoAccount& account) {
    return std::to_string(account.id);
}

// Picks the part of a stored request that a reply may show; the question count and the time stay
// inside. A missing or empty error becomes JSON null, so "last_error" is present either way: a new
// request gives {"status": "requested", "last_error": null}.
Json deletionOf(const Json& request) {
    const std::string lastError = request.value("last_error", std::string());
    return {{"status", request["status"]}, {"last_error", lastError.empty() ? Json() : Json(lastError)}};
}

// Chooses between code and password. The preview, sendOtp and confirm all ask here, so what the
// page offers is what confirm demands.
bool byOtp(const DemoAccount& account) {
    return !account.mobile.isEmpty();
}

}  // namespace

DemoAccountDeletion::DemoAccountDeletion(const QString& stateFile, DemoShop& shop, DemoSync& sync, DemoStaff& staff,
                                         std::function<void(const QString&)> say, Clock clock)
    : m_file(besideStateFile(stateFile, "account_delete.json")),
      m_shop(shop),
      m_sync(sync),
      m_staff(staff),
      m_say(std::move(say)),
      m_clock(clock ? std::move(clock) : [] { return QDateTime::currentMSecsSinceEpoch(); }) {
    m_state = readListLog(m_file, "deleted", "The list of shop deletions");
    // A file without open requests gets an empty object. Any other JSON type is refused at once,
    // because the string-keyed access further down would throw on an array or a number while
    // serving.
    if (!m_state.contains("requests")) m_state["requests"] = Json::object();
    if (!m_state["requests"].is_object())
        throw std::runtime_error(
            (QStringLiteral("The list of shop deletions is not one this server wrote: ") + m_file).toStdString());
}

void DemoAccountDeletion::serveOn(test::FakeBackOffice& server) {
    server.on("GET", QStringLiteral("/api/account_delete"), [this](const RecordedRequest& r) { return preview(r); });
    server.on("POST", QStringLiteral("/api/account_delete"), [this](const RecordedRequest& r) { return post(r); });
}

// The counts are read at the moment of the call, so after an erasure they show what is left. The
// shop's name is passed in because by then it can no longer be looked up. A null `deletion` leaves
// that key out of the reply.
Json DemoAccountDeletion::previewOf(const DemoAccount& account, const QString& shopName, const Json& deletion) const {
    Json reply = {{"ok", true},
                  {"shop_name", shopName.toStdString()},
                  {"otp_available", byOtp(account)},
                  {"counts",
                   {{"products", m_sync.count(account.id, "product")},
                    {"bills", m_sync.count(account.id, "bill")},
                    {"customers", m_sync.count(account.id, "customer")},
                    {"staff", m_staff.loginCount(account.id)},
                    {"devices", m_shop.sessionsOf(account.id).size()}}}};
    if (byOtp(account)) reply["phone_masked"] = DemoMobile{{}, account.username}.masked().toStdString();
    if (!deletion.is_null()) reply["deletion"] = deletion;
    return reply;
}

ScriptedReply DemoAccountDeletion::preview(const RecordedRequest& request) {
    const DemoAccount* signedIn = std::as_const(m_shop).signedInAccount(request);
    if (!signedIn) return DemoShop::sessionEnded();
    const DemoAccount account = *signedIn;  // a completed request erases it, its shop's name with it
    const QString shopName = m_shop.shopNameOf(account);
    Json& requests = m_state["requests"];
    if (!requests.contains(keyOf(account))) return ScriptedReply::json(200, previewOf(account, shopName, Json()));
    Json& open = requests[keyOf(account)];
    advance(account, open);
    // A copy, because `open` refers into `requests` and is invalid once the entry is erased below,
    // while the reply must still say "completed".
    const Json deletion = deletionOf(open);
    if (open["status"] == "completed") {
        m_state["deleted"].push_back({{"account", account.id},
                                      {"shop_name", shopName.toStdString()},
                                      {"requested_at_ms", open["requested_at_ms"]},
                                      {"completed_at_ms", m_clock()}});
        requests.erase(keyOf(account));
        m_say(QStringLiteral("The shop %1 (account %2) is deleted.").arg(shopName).arg(account.id));
    }
    save();  // a lost step is taken again on the next question
    return ScriptedReply::json(200, previewOf(account, shopName, deletion));
}

// With kQuestionsToComplete at 4, question 1 stays "requested", 2 and 3 are "processing", and 4
// tries the erasure and ends in "completed" or "failed". A failed request does not move, however
// often it is asked after, until retry resets it.
void DemoAccountDeletion::advance(const DemoAccount& account, Json& request) {
    const std::string status = request["status"].get<std::string>();
    if (status != "requested" && status != "processing") return;
    const int questions = request.value("questions", 0) + 1;
    request["questions"] = questions;
    if (questions < kQuestionsToComplete) {
        request["status"] = questions < 2 ? "requested" : "processing";
        return;
    }
    if (erase(account)) {
        request["status"] = "completed";
        return;
    }
    request["status"] = "failed";
    request["last_error"] = "The demo server could not erase every record of the shop. Retry the deletion.";
}

// The chain stops at the first part that fails. A retry runs it from the start, so the earlier
// parts are asked again to forget an account they may already have forgotten.
bool DemoAccountDeletion::erase(const DemoAccount& account) {
    // The records and the logins first: the account goes last, so a failure leaves it there to
    // be retried by.
    return m_sync.forget(account.id) && m_staff.forget(account.id) && m_shop.deleteAccount(account.id);
}

ScriptedReply DemoAccountDeletion::post(const RecordedRequest& request) {
    const DemoAccount* signedIn = std::as_const(m_shop).signedInAccount(request);
    if (!signedIn) return DemoShop::sessionEnded();
    const Json body = request.json();
    const QString action = jsonText(body, "action");
    if (action == QLatin1String("request_otp")) return sendOtp(*signedIn);
    if (action == QLatin1String("confirm")) return confirm(*signedIn, body);
    if (action == QLatin1String("retry")) return retry(*signedIn);
    return refusal(400, "Unknown deletion action", "BAD_ACTION");
}

ScriptedReply DemoAccountDeletion::sendOtp(const DemoAccount& account) {
    if (!byOtp(account))
        return refusal(400, "This account has no mobile number. Confirm with your password.", "NO_MOBILE");
    // Built digit by digit as text, so leading zeros survive: "004217" stays six characters long.
    QString code;
    for (int i = 0; i < 6; ++i) code.append(QString::number(QRandomGenerator::system()->bounded(10)));
    // Replaces an earlier code of the account, so only the latest one confirms.
    m_otps.insert(account.id, {code, m_clock() + kOtpLifeMs});
    m_say(QStringLiteral("Shop deletion OTP for %1: %2").arg(account.mobile, code));
    const std::string masked = DemoMobile{{}, account.username}.masked().toStdString();
    return ScriptedReply::json(200, {{"ok", true}, {"sent", true}, {"phone_masked", masked},
                                     {"expires_in_sec", kOtpLifeMs / 1000}});
}

ScriptedReply DemoAccountDeletion::confirm(const DemoAccount& account, const Json& body) {
    // The box must be JSON true; the text "true" or the number 1 is refused.
    const auto acknowledged = body.find("acknowledged");
    if (jsonText(body, "confirm") != QLatin1String("DELETE") || acknowledged == body.end() ||
        *acknowledged != Json(true))
        return refusal(400, "Type DELETE and tick the box to confirm", "BAD_CONFIRM");
    // An existing entry is answered before any code or password is checked. That includes a failed
    // one, which confirm reports but does not restart.
    Json& requests = m_state["requests"];
    // Asked again while one runs: the same request, not a second one.
    if (requests.contains(keyOf(account)))
        return ScriptedReply::json(200, {{"ok", true}, {"deletion", deletionOf(requests[keyOf(account)])}});
    if (byOtp(account)) {
        // A code that was never sent, has expired or is wrong gets the same answer. It still holds
        // at the exact millisecond of expiry: sent at 1,000,000, it is accepted at 1,300,000 and
        // refused at 1,300,001.
        const auto sent = m_otps.constFind(account.id);
        if (sent == m_otps.cend() || sent->expiresAtMs < m_clock() || sent->code != jsonText(body, "otp"))
            return refusal(400, "Wrong or expired OTP", "BAD_OTP");
    } else if (!m_shop.passwordMatches(account.id, jsonText(body, "password"))) {
        return refusal(400, "Wrong password", "BAD_PASSWORD");
    }
    requests[keyOf(account)] = {{"status", "requested"}, {"questions", 0}, {"requested_at_ms", m_clock()}};
    // If the write fails the entry is taken out again, so memory does not run a deletion the file
    // knows nothing of. The code is removed only after a good write, so it can be used for another
    // attempt.
    if (!save()) {
        requests.erase(keyOf(account));
        return m_shop.notSaved();
    }
    m_otps.remove(account.id);
    m_say(QStringLiteral("Deletion of the shop %1 (account %2) requested.").arg(m_shop.shopNameOf(account)).arg(account.id));
    return ScriptedReply::json(200, {{"ok", true}, {"deletion", deletionOf(requests[keyOf(account)])}});
}

ScriptedReply DemoAccountDeletion::retry(const DemoAccount& account) {
    Json& requests = m_state["requests"];
    if (!requests.contains(keyOf(account))) return refusal(409, "There is no deletion to retry", "NO_REQUEST");
    Json& request = requests[keyOf(account)];
    // Only a failed request is reset; in another state the caller just gets the current status.
    // The count returns to 0, so the full four questions are needed again, and `before` restores
    // the entry if the write fails.
    if (request["status"] == "failed") {
        const Json before = request;
        request["status"] = "requested";
        request["questions"] = 0;
        request.erase("last_error");
        if (!save()) {
            request = before;
            return m_shop.notSaved();
        }
    }
    return ScriptedReply::json(200, {{"ok", true}, {"deletion", deletionOf(request)}});
}

// Writes both lists together, so a finished request leaves "requests" and enters "deleted" in the
// same write. The error goes to the console; undoing the change in memory is left to the caller.
bool DemoAccountDeletion::save() {
    const std::expected<void, QString> written = writeJsonFileWhole(m_file, m_state);
    if (!written) m_say(written.error());
    return written.has_value();
}

}  // namespace morvane::demo
