/*
 * Holds print jobs for signed-in accounts until they are acknowledged. A POST adds a job or, when
 * it carries "ack", removes one; a GET lists what is waiting. A GET removes nothing, so a job is
 * handed out again until its ack arrives and is not lost if the reader stops before printing. The
 * jobs of all accounts share one list, so every lookup compares the account too. The list and the
 * next id are saved as one document before a new job is confirmed.
 */
#include "tests/support/demo_back_office/demo_print_relay.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

#include "tests/support/demo_back_office/demo_json_file.h"
#include "tests/support/demo_back_office/demo_shop.h"

namespace morvane::demo {

using test::RecordedRequest;
using test::ScriptedReply;

namespace {

ScriptedReply refused(int status, const char* error, const char* message) {
    return ScriptedReply::json(status, {{"ok", false}, {"error", error}, {"message", message}});
}

}  // namespace

DemoPrintRelay::DemoPrintRelay(const QString& stateFile, const DemoShop& shop, std::function<void(const QString&)> say)
    : m_file(QDir(QFileInfo(stateFile).absolutePath()).filePath(QStringLiteral("print_relay.json"))),
      m_shop(shop),
      m_say(std::move(say)) {
    const auto read = readJsonFile(m_file);
    if (!read) throw std::runtime_error(read.error().toStdString());
    m_state = read->value_or(Json{{"next_id", 1}, {"jobs", Json::array()}});
    // post() reads "next_id" as an integer and both calls walk through "jobs", so a file without
    // them is refused at the start.
    if (!m_state.is_object() || !m_state.value("jobs", Json()).is_array() || !m_state.value("next_id", Json()).is_number_integer())
        throw std::runtime_error(("The print relay file is not one this server wrote: " + m_file).toStdString());
}

void DemoPrintRelay::serveOn(test::FakeBackOffice& server) {
    server.on("POST", QStringLiteral("/api/print_relay"), [this](const RecordedRequest& r) { return post(r); });
    server.on("GET", QStringLiteral("/api/print_relay"), [this](const RecordedRequest& r) { return pending(r); });
}

// Tells the reason through m_say and returns only whether it worked; the caller chooses the reply.
bool DemoPrintRelay::save() {
    const auto written = writeJsonFileWhole(m_file, m_state);
    if (!written) m_say(QStringLiteral("The print relay could not be saved: ") + written.error());
    return bool(written);
}

ScriptedReply DemoPrintRelay::post(const RecordedRequest& request) {
    const DemoAccount* account = m_shop.signedInAccount(request);
    if (!account) return DemoShop::sessionEnded();
    const Json body = request.json();
    if (!body.is_object()) return refused(400, "bad_request", "The job is not a JSON object.");
    // This reference points into m_state, and ordered_json keeps an object's members in a vector,
    // so adding a new top-level key while it is in use would leave it dangling. Setting "next_id"
    // below is fine, as the constructor made sure that key exists.
    Json& jobs = m_state["jobs"];

    // The presence of "ack" alone decides what kind of call this is; a kind or payload sent along
    // is ignored.
    if (const auto ack = body.find("ack"); ack != body.end()) {
        if (!ack->is_number_integer()) return refused(400, "bad_request", "The acknowledged id is not a number.");
        const std::int64_t id = ack->get<std::int64_t>();
        for (auto job = jobs.begin(); job != jobs.end(); ++job) {
            // An id that belongs to another account does not match. An unknown id falls through to
            // the same "ok", so an ack repeated after a lost reply succeeds.
            if ((*job)["id"] == id && (*job)["account"] == account->id) {
                jobs.erase(job);
                if (!save()) return refused(500, "not_saved", "The server could not save.");
                // erase() has made the iterator invalid, so the loop must not go on.
                break;
            }
        }
        return ScriptedReply::json(200, {{"ok", true}});
    }

    // A missing field becomes null, which fails the checks below like any wrong value.
    const Json kind = body.value("kind", Json());
    const Json key = body.value("client_key", Json());
    if (kind != "bill" && kind != "kot") return refused(400, "bad_kind", "Only bills and kitchen tickets are relayed.");
    // is_string() comes first, because get<std::string>() throws on other types. A key of length
    // 80 passes, one of 81 does not.
    if (!key.is_string() || key.get<std::string>().empty() || key.get<std::string>().size() > 80)
        return refused(400, "bad_key", "The job needs a client key of 1 to 80 characters.");
    // `body` is const, so reading body["payload"] further down needs the key to be there, which
    // this check ensures.
    if (!body.value("payload", Json()).is_object()) return refused(400, "bad_payload", "The job has nothing to print.");
    // A job sent again (a retry after a lost reply) is the same job, not a second print.
    for (const Json& job : jobs)
        if (job["account"] == account->id && job["client_key"] == key)
            return ScriptedReply::json(200, {{"ok", true}, {"job_id", job["id"]}});
    const std::int64_t id = m_state["next_id"].get<std::int64_t>();
    // Saved together with the job, so numbering goes on after a restart. If the save fails the job
    // is removed but the number stays used, which only leaves a gap.
    m_state["next_id"] = id + 1;
    jobs.push_back({{"id", id}, {"account", account->id}, {"kind", kind}, {"client_key", key}, {"payload", body["payload"]}});
    if (!save()) {
        // The job just added is the last. Left in, it could still be printed after the caller was
        // told it had failed.
        jobs.erase(jobs.end() - 1);
        return refused(500, "not_saved", "The server could not save the job.");
    }
    m_say(QStringLiteral("Print relay: %1 job %2 waits for the counter printer.")
              .arg(QString::fromStdString(kind.get<std::string>()))
              .arg(id));
    return ScriptedReply::json(200, {{"ok", true}, {"job_id", id}});
}

// Jobs come out oldest first, as new ones are added at the end. The account and client key are
// left out of the answer; the id is what the reader sends back as "ack".
ScriptedReply DemoPrintRelay::pending(const RecordedRequest& request) const {
    const DemoAccount* account = m_shop.signedInAccount(request);
    if (!account) return DemoShop::sessionEnded();
    Json jobs = Json::array();
    for (const Json& job : m_state["jobs"])
        if (job["account"] == account->id)
            jobs.push_back({{"id", job["id"]}, {"kind", job["kind"]}, {"payload", job["payload"]}});
    return ScriptedReply::json(200, {{"ok", true}, {"jobs", std::move(jobs)}});
}

}  // namespace morvane::demo
