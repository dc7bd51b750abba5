/*
 * Stores the push token a signed-in device posts, one row per session. The token's length is
 * checked before the session, so a bad token gets a 400 even from a caller who is not signed in.
 */
#include "server/messaging/push_tokens.h"

#include "server/http/api_server.h"
#include "server/server_context.h"
#include "server/signed_in_call.h"
#include "server/storage/sql_connection.h"

namespace morvane::server {

namespace {

constexpr std::size_t kTokenLimit = 4096;

ApiReply registerToken(ServerContext& context, const ApiCall& call) {
    const std::string token = call.text("fcm_token");
    if (token.empty() || token.size() > kTokenLimit)
        return ApiReply::refused(400, "The push token is missing or too long", "BAD_TOKEN");
    return whenSignedInWrite(context, call, [&](SqlConnection& sql, const SignedIn& in) {
        // A session that registers again hits the conflict on session_id and has its token and
        // time replaced, so the latest token is the one kept.
        sql.exec("INSERT INTO push_tokens (session_id, shop_id, push_token, updated_ms) VALUES (?, ?, ?, ?) "
                 "ON CONFLICT (session_id) DO UPDATE SET push_token = excluded.push_token, updated_ms = excluded.updated_ms",
                 {in.sessionId, in.shopId, token, context.nowMs()});
        return ApiReply::ok(Json::object());
    });
}

}  // namespace

void servePushTokenRoutes(ApiServer& server, ServerContext& context) {
    server.on("POST", "/api/fcm_register", [&context](const ApiCall& call) { return registerToken(context, call); });
}

}  // namespace morvane::server
