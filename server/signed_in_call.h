// The frame of a call that only a signed-in device of a shop may make: its session is looked up
// in the call's own transaction, and the work sees the caller's shop and nothing else.
#pragma once

#include <functional>

#include "server/accounts/sessions.h"
#include "server/http/api_call.h"

namespace morvane::server {

struct ServerContext;

using SignedInWork = std::function<ApiReply(SqlConnection&, const SignedIn&)>;

// `work` in a transaction that writes, for the caller's session; the refusal a counter signs out
// on (401, or 403 for a deactivated login) when the call carries no live session.
ApiReply whenSignedInWrite(ServerContext& context, const ApiCall& call, const SignedInWork& work);
// The same in a transaction that only reads.
ApiReply whenSignedInRead(ServerContext& context, const ApiCall& call, const SignedInWork& work);

}  // namespace morvane::server
