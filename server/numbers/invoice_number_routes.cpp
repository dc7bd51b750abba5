#include "server/numbers/invoice_number_routes.h"

#include "server/accounts/sessions.h"
#include "server/http/api_server.h"
#include "server/numbers/bill_numbers.h"
#include "server/server_context.h"
#include "server/storage/database.h"

namespace morvane::server {

void serveInvoiceNumberRoutes(ApiServer& server, ServerContext& context) {
    server.on("POST", "/api/invoice_number", [&context](const ApiCall& call) {
        const std::string action = call.text("action");
        if (action != "next" && action != "release") return ApiReply::refused(400, "Unknown action", "BAD_ACTION");
        const std::string billNo = call.text("bill_no");
        if (action == "release" && billNo.empty()) return ApiReply::refused(400, "Which bill number?", "BAD_BILL_NO");
        ApiReply reply = sessionEnded();
        context.database.write([&](SqlConnection& sql) {
            const std::optional<SignedIn> in = signedIn(sql, call.token, context.nowMs());
            if (!in) return;
            const std::int64_t now = context.nowMs();
            if (action == "next") {
                reply = ApiReply::ok({{"bill_no", takeBillNumber(sql, in->shopId, financialYear(now), now)}});
                return;
            }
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
