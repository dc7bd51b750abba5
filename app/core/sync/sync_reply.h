// The answers of the sync calls: an accepted push or pull, or what the user is told of one that
// was not, shared by both.
#pragma once

#include <QByteArray>

#include <expected>

#include "core/sync/sync_json.h"
#include "core/sync/sync_result.h"

namespace morvane {

// The reply of a push or pull that the server accepted: status 200 and a JSON object whose "ok" is
// true. Otherwise the failed result, `what` ("Push", "Pull") naming the call: 403 with the code
// "INACTIVE" signs out as deactivated ("Account deactivated"), 401 as an ended session
// ("Unauthorized"), before this returns; else the reply's "error"; else what was wrong: an answer
// that could not be read, one that did not accept, a redirect, or the bare status
// ("Push failed (502)").
std::expected<SyncJson, SyncResult> acceptedSyncReply(int status, const QByteArray& body, const char* what);

// A reply of status 200 whose "ok" is the boolean true.
bool acceptedReply(int status, const SyncJson& reply);

}  // namespace morvane
