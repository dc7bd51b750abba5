/*
 * Passes print jobs from the devices that post them to the counter that prints them, with the
 * print_jobs table as the queue. A job is stored by a POST, handed out by GET polls while its
 * printed_ms is null, and closed by another POST that carries its id as "ack". The client key
 * makes a repeated post answer the first job's id. Queries are bound to the shop of the signed-in
 * session, so one shop neither sees nor closes another's jobs.
 */
#include "server/printing/print_relay.h"

#include "server/http/api_server.h"
#include "server/server_context.h"
#include "server/signed_in_call.h"
#include "server/storage/shop_counters.h"
#include "server/storage/sql_connection.h"

namespace morvane::server {

namespace {

constexpr std::size_t kClientKeyLimit = 80;
// Measured on the payload as it is written out again for storing, not on the request as it came.
constexpr std::size_t kPayloadLimit = 2 * 1024 * 1024;  // a bill of many lines with the shop's texts
constexpr std::int64_t kJobsPerPoll = 50;             // the rest come with the next poll
// A printed job is kept this long for a retry of its post; older ones go as a job is printed.
constexpr std::int64_t kPrintedKeptMs = 2LL * 24 * 60 * 60 * 1000;

// The relay's refusals carry the user's text in "message" and a short code in "error".
ApiReply refused(int status, const char* error, const char* message) {
    return {status, Json{{"ok", false}, {"error", error}, {"message", message}}, {}, {}};
}

// An id that is unknown or already printed changes no row and still answers ok, so a counter may
// repeat an acknowledgement whose answer it lost.
ApiReply acknowledge(ServerContext& context, const ApiCall& call) {
    const Json& ack = call.body.at("ack");
    if (!ack.is_number_integer()) return refused(400, "bad_request", "The acknowledged id is not a number.");
    return whenSignedInWrite(context, call, [&](SqlConnection& sql, const SignedIn& in) {
        const std::int64_t now = context.nowMs();
        // The null test keeps the first time of printing; a repeated ack would otherwise push back
        // the day the job is deleted.
        sql.exec("UPDATE print_jobs SET printed_ms = ? WHERE shop_id = ? AND id = ? AND printed_ms IS NULL",
                 {now, in.shopId, ack.get<std::int64_t>()});
        // A waiting job has a null printed_ms, which is never less than the limit in SQL, so it
        // stays however old it is.
        sql.exec("DELETE FROM print_jobs WHERE shop_id = ? AND printed_ms < ?", {in.shopId, now - kPrintedKeptMs});
        return ApiReply::ok(Json::object());
    });
}

ApiReply post(ServerContext& context, const ApiCall& call) {
    if (!call.body.is_object()) return refused(400, "bad_request", "The job is not a JSON object.");
    // Looked at before kind and key, since an acknowledgement needs neither.
    if (call.body.contains("ack")) return acknowledge(context, call);
    const std::string kind = call.text("kind");
    const std::string key = call.text("client_key");
    const auto payload = call.body.find("payload");
    if (kind != "bill" && kind != "kot") return refused(400, "bad_kind", "Only bills and kitchen tickets are relayed.");
    if (key.empty() || key.size() > kClientKeyLimit)
        return refused(400, "bad_key", "The job needs a client key of 1 to 80 characters.");
    if (payload == call.body.end() || !payload->is_object())
        return refused(400, "bad_payload", "The job has nothing to print.");
    // Written compactly, with bytes that are not valid UTF-8 replaced; the default handler would
    // throw on them.
    const std::string payloadText = payload->dump(-1, ' ', false, Json::error_handler_t::replace);
    if (payloadText.size() > kPayloadLimit) return refused(413, "too_large", "The job is too large to print.");
    std::int64_t jobId = 0;
    ApiReply reply = whenSignedInWrite(context, call, [&](SqlConnection& sql, const SignedIn& in) {
        // A retry with the same key gets the stored job's id, and its payload is not stored again.
        // This holds for a printed job too until it is deleted.
        const SqlRows sent = sql.exec("SELECT id FROM print_jobs WHERE shop_id = ? AND client_key = ?", {in.shopId, key});
        if (!sent.empty()) return ApiReply::ok({{"job_id", sent[0].integer(0)}});
        jobId = nextShopNumber(sql, in.shopId, "print_job");
        sql.exec("INSERT INTO print_jobs (shop_id, id, kind, client_key, payload, created_ms) VALUES (?, ?, ?, ?, ?, ?)",
                 {in.shopId, jobId, kind, key, payloadText, context.nowMs()});
        return ApiReply::ok({{"job_id", jobId}});
    });
    // jobId is still 0 after a retry or a refused session, so the line is said for a new job only.
    if (jobId > 0) context.say("Print relay: " + kind + " job " + std::to_string(jobId) + " waits for the counter printer.");
    return reply;
}

// Polling marks nothing: a job comes back with each poll until it is acknowledged, so one lost on
// the way is not lost for good. Lowest ids go first; with 60 waiting, the last 10 appear as
// earlier ones are acknowledged.
ApiReply pending(ServerContext& context, const ApiCall& call) {
    return whenSignedInRead(context, call, [&](SqlConnection& sql, const SignedIn& in) {
        Json jobs = Json::array();
        for (const SqlRow& row : sql.exec("SELECT id, kind, payload FROM print_jobs WHERE shop_id = ? AND printed_ms IS NULL "
                                          "ORDER BY id LIMIT ?",
                                          {in.shopId, kJobsPerPoll})) {
            // Parsing without exceptions gives a value that is no object when the text is
            // unreadable. Such a job goes out with an empty payload and does not hold up the
            // others.
            Json payload = Json::parse(row.text(2), nullptr, false);
            jobs.push_back({{"id", row.integer(0)}, {"kind", row.text(1)}, {"payload", payload.is_object() ? payload : Json::object()}});
        }
        return ApiReply::ok({{"jobs", jobs}});
    });
}

}  // namespace

// The handlers keep a reference to the context, so it must live as long as the server can call
// them.
void servePrintRelayRoutes(ApiServer& server, ServerContext& context) {
    server.on("POST", "/api/print_relay", [&context](const ApiCall& call) { return post(context, call); });
    server.on("GET", "/api/print_relay", [&context](const ApiCall& call) { return pending(context, call); });
}

}  // namespace morvane::server
