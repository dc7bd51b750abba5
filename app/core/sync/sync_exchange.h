// The server conversation of a sync run: the push of this device's changes and the pull of the
// server's. The run (SyncService) decides when and in which order; the exchange does the talking.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

#include "core/sync/sync_result.h"

namespace morvane {

class SyncExchange {
public:
    struct PullOptions {
        // Pull since this time instead of the last pull (0: a full snapshot), without the cursor.
        std::optional<std::int64_t> sinceMsOverride;
        bool forceShop = false;
        bool downloadImages = true;
        // Ask for the fast first snapshot; a history cursor in the reply is left for the drain.
        bool fastRestore = false;
    };

    virtual ~SyncExchange() = default;

    // The records changed since the last push, or every record when `full` is set. Refusals and
    // HTTP failures come back as a failed result; network errors are thrown.
    virtual QCoro::Task<SyncResult> push(QString token, bool full) = 0;
    // The server's changes applied to the local boxes. Failures as for the push.
    virtual QCoro::Task<SyncResult> pull(QString token, PullOptions options) = 0;
};

}  // namespace morvane
