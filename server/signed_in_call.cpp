/*
 * Looks up the session of a call's token and runs the work in one transaction, or builds the
 * refusal there instead when no session is found.
 */
#include "server/signed_in_call.h"

#include "server/server_context.h"
#include "server/storage/database.h"

namespace morvane::server {

namespace {

ApiReply answerSignedIn(ServerContext& context, SqlConnection& sql, const ApiCall& call, const SignedInWork& work) {
    const std::optional<SignedIn> in = signedIn(sql, call.token, context.nowMs());
    return in ? work(sql, *in) : notSignedIn(sql, call.token);
}

}  // namespace

ApiReply whenSignedInWrite(ServerContext& context, const ApiCall& call, const SignedInWork& work) {
    ApiReply reply;
    // A retried transaction runs this lambda again, session lookup included, and the last
    // attempt's reply overwrites the earlier one.
    context.database.write([&](SqlConnection& sql) { reply = answerSignedIn(context, sql, call, work); });
    return reply;
}

ApiReply whenSignedInRead(ServerContext& context, const ApiCall& call, const SignedInWork& work) {
    ApiReply reply;
    context.database.read([&](SqlConnection& sql) { reply = answerSignedIn(context, sql, call, work); });
    return reply;
}

}  // namespace morvane::server
