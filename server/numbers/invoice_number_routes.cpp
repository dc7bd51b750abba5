#include "server/numbers/invoice_number_routes.h"

#include "server/accounts/known_sessions.h"
#include "server/accounts/sessions.h"
#include "server/http/api_server.h"
#include "server/numbers/bill_numbers.h"
#include "server/server_context.h"
#include "server/storage/database.h"

namespace morvane::server {

namespace {

// The next number for a counter about to print a bill: of a session this process knows, the check
// of its session goes with the look for a number given back, in one round trip; with none given
// back, the next of the series is taken with the commit.
ApiReply nextNumber(ServerContext& context, const ApiCall& call, bool useKnown) {
    ApiReply reply = sessionEnded();
    bool atCommit = false;
    SqlRows pastTheLast;  // the number past the series' last, once its transaction committed
    context.database.write([&](SqlConnection& sql) {
        reply = sessionEnded();
        atCommit = false;
        pastTheLast.clear();
        const std::int64_t now = context.nowMs();
        const std::string year = financialYear(now);
        if (const std::optional<SignedIn> known = useKnown ? context.sessions.find(call.token) : std::nullopt) {
            std::vector<SqlRows> rows =
                execForKnownSession(sql, context.sessions, call.token, now, *known, {numberGivenBackQuery(known->shopId, year)});
            if (rows[0].empty()) {
                takeNextNumberAtCommit(sql, known->shopId, year, now, pastTheLast);
                atCommit = true;
                return;
            }
            reply = ApiReply::ok({{"bill_no", takeBillNumber(sql, known->shopId, year, now, std::nullopt, std::move(rows[0]))}});
            return;
        }
        const std::optional<SignedIn> in = signedIn(sql, call.token, now);
        if (!in) return;
        context.sessions.remember(call.token, *in);
        reply = ApiReply::ok({{"bill_no", takeBillNumber(sql, in->shopId, year, now)}});
    });
    if (atCommit) return ApiReply::ok({{"bill_no", pastTheLast.at(0).text(0)}});
    return reply;
}

}  // namespace

void serveInvoiceNumberRoutes(ApiServer& server, ServerContext& context) {
    server.on("POST", "/api/invoice_number", [&context](const ApiCall& call) {
        const std::string action = call.text("action");
        if (action != "next" && action != "release") return ApiReply::refused(400, "Unknown action", "BAD_ACTION");
        const std::string billNo = call.text("bill_no");
        if (action == "release" && billNo.empty()) return ApiReply::refused(400, "Which bill number?", "BAD_BILL_NO");
        if (action == "next")
            return withKnownSession([&](bool useKnown) { return nextNumber(context, call, useKnown); });
        ApiReply reply = sessionEnded();
        context.database.write([&](SqlConnection& sql) {
            const std::optional<SignedIn> in = signedIn(sql, call.token, context.nowMs());
            if (!in) return;
            switch (releaseBillNumber(sql, in->shopId, billNo)) {
            case Release::released: reply = ApiReply::ok(Json::object()); break;
            case Release::unknown:
                reply = ApiReply::refused(404, "This bill number was not issued to your shop", "UNKNOWN_BILL_NO");
                break;
            case Release::inUse: reply = ApiReply::refused(409, "A saved bill holds this number", "BILL_NO_IN_USE"); break;
            }
        });
        return reply;
    });
}

}  // namespace morvane::server
