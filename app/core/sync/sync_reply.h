// The answers of the sync calls that are not an accepted push or pull, shared by both.
#pragma once

#include "core/sync/sync_json.h"
#include "core/sync/sync_result.h"

namespace morvane {

// 403 with the code "INACTIVE" signs out as deactivated ("Account deactivated"); 401 signs out
// as an ended session ("Unauthorized"); anything else gives the reply's "error", else
// `what` + " failed (" + the status + ")". The sign-out happens before this returns.
SyncResult refusedSync(int status, const SyncJson& reply, const char* what);

// A reply of status 200 whose "ok" is the boolean true.
bool acceptedReply(int status, const SyncJson& reply);

}  // namespace morvane
